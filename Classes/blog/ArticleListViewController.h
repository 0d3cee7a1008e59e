#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/blog/ArticleListLoader.h"
#include "Classes/frontpage/ArticleWaitingDisplays.h"
#include "Classes/frontpage/ImageDownloadsInProgress.h"
#include "Classes/feeds/IconDownloaderDelegate.h"
#include "Classes/feeds/RssObjectParent.h"
#include "Classes/frontpage/ShownDocuments.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

namespace platform {
class DateFormatter;
class OperationQueue;
}  // namespace platform
class AgeRefresh;
class ArticleTableViewCell;
class Cache;
class TableWithRefreshView;
class RssObject;

// The articles of one feed: a category of the front page, or the answer to a
// search. The list loads once, when it is first shown, and again only from
// its Refresh button (one reload at a time).
//
// Loading runs on the list's own queue (ArticleListLoader): the stored copy
// of the list while it is fresh or unchanged on the server, the feed
// otherwise. An old stored list is shown at once, under a refresh header,
// while the feed is read; the new list replaces it, and a feed that fails
// leaves it shown (the feed reader says so). The result comes back to the main thread,
// where the rows, the thumbnails (one download per row shown) and the taps
// live. A tap opens the article page with the story's link rewritten for the
// application.
class ArticleListViewController : public VelaBaseTableViewController,
                                  public RssObjectParent,
                                  public IconDownloaderDelegate {
public:
    struct Private {};

    // A list of the feed at `url` titled `title`. Without a template the
    // cells use the module's "listTemplate"; an empty template is a template
    // of its own (the default layout).
    static std::shared_ptr<ArticleListViewController> create(const std::string& url, const std::string& title,
                                                             const platform::Value& articleDefines,
                                                             std::optional<std::string> listTemplate);
    ArticleListViewController(Private, const std::string& url, const std::string& title,
                              const platform::Value& articleDefines, std::optional<std::string> listTemplate);
    ~ArticleListViewController() override;

    // Screen life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation) override { return true; }

    // Loading.
    void startLoadingXML();
    void didReadStoredList(ArticleListLoadResult result);
    void didFinishLoadingXML(ArticleListLoadResult result);
    // The Refresh button: reads the feed again, unless a reload is running.
    void updateList();
    bool updateLocked() const { return _updateLocked; }
    void setUpdateLocked(bool updateLocked) override { _updateLocked = updateLocked; }
    bool isLoading() const { return _loading; }

    // The waiting displays.
    void showLoadingIndicators();
    void hideLoadingIndicators() override;
    void showReloadingIndicators();

    // The table.
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return rowHeight; }
    void willDisplayCell(platform::TableView& tableView, const std::shared_ptr<platform::TableViewCell>& cell,
                         const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // Thumbnails.
    void startImageDownload(const std::shared_ptr<Article>& article, const platform::IndexPath& indexPath);
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

    // The ages of the rows shown, written again by the clock's now.
    void rewriteAges();

    // State, for the program and tests.
    const std::string& url() const { return _url; }
    const std::string& localTitle() const { return _localTitle; }
    const platform::Value& articleDefines() const { return _articleDefines; }
    const std::optional<std::string>& listTemplate() const { return _listTemplate; }
    // The template the cells are made with.
    std::string cellTemplate() const;
    const platform::Value& defines() const { return _defines; }
    const std::shared_ptr<Cache>& cache() const { return _cache; }
    const std::shared_ptr<RssObject>& articles() const { return _articles; }
    // The list's stories; empty until the first load has finished (and while a reload runs).
    const ArticleItems::Articles& articleItems() const { return _articleItems; }
    bool hasList() const { return _hasList; }
    const ImageDownloadsInProgress& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    const ArticleWaitingDisplays& waitingDisplays() const { return _waitingDisplays; }
    bool isFromCache() const { return _fromCache; }
    // The stored list is shown while the feed is read.
    bool isRefreshingStoredList() const { return static_cast<bool>(_refreshHeader); }
    const std::shared_ptr<TableWithRefreshView>& refreshHeader() const { return _refreshHeader; }
    // The name its stories and pictures are stored under.
    const std::string& objectName() const { return _objectName; }

    static constexpr double rowHeight = 74;
    static constexpr const char* cellIdentifier = "ArticleCell";

private:
    void setNetworkActivityIndicatorVisible(bool visible);
    ArticleListLoad currentLoad();
    void startReadingFeed();
    void showResult(ArticleListLoadResult result);
    void showRefreshHeader(platform::Date storedAt);
    void hideRefreshHeader();

    std::string _url;
    std::string _localTitle;
    std::string _objectName;
    ShownDocuments::Hold _shownDocument;
    platform::Value _articleDefines;
    std::optional<std::string> _listTemplate;
    platform::Value _defines;

    std::shared_ptr<Cache> _cache;
    std::shared_ptr<RssObject> _articles;
    bool _hasList = false;
    ArticleItems::Articles _articleItems;
    bool _fromCache = false;

    std::unique_ptr<platform::OperationQueue> _operationQueue;
    ImageDownloadsInProgress _imageDownloadsInProgress;
    std::vector<std::weak_ptr<ArticleTableViewCell>> _cells;
    bool _updateList = false;
    bool _updateLocked = false;
    bool _loading = false;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;
    ArticleWaitingDisplays _waitingDisplays;
    std::shared_ptr<TableWithRefreshView> _refreshHeader;
    std::shared_ptr<AgeRefresh> _ageRefresh;
};
