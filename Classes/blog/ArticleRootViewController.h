#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/frontpage/ArticleFrontPageStore.h"
#include "Classes/frontpage/ArticleItems.h"
#include "Classes/blog/ArticleRootCells.h"
#include "Classes/blog/ArticleRootSearchBar.h"
#include "Classes/frontpage/ArticleWaitingDisplays.h"
#include "Classes/frontpage/ImageDownloadsInProgress.h"
#include "Classes/feeds/IconDownloaderDelegate.h"
#include "Classes/frontpage/RootDocumentConnection.h"
#include "Classes/frontpage/RootScreenLife.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextFieldDelegate.h"
#include "screens/TableRefreshViewController.h"

namespace platform {
class Button;
class DateFormatter;
class Image;
class TextField;
}  // namespace platform
class ArticleTableViewCell;
class Cache;

// The Blog tab's front page: the headlines of the front-page document
// ("rootXMLURL") under their header, and its categories. Opening a category
// shows its article list, a headline its article page, and the search field
// above the table a list of the articles that match.
//
// The document is kept in the content cache under the module's title (the
// categories), "<title>_headlines" and "<title>_headlines_header". When the
// screen is first shown, the stored copy is used while it is younger than
// "rootObjectMaxAge" of articleModule.plist, or older but unchanged on the
// server; otherwise the document is fetched. When a fetch fails with nothing
// on screen, the stored copy is shown however old it is, under the alert. The Refresh button, pulling the
// table down and coming back to the foreground fetch it again (one fetch at a
// time); coming back while the screen is not shown reloads when it is next
// shown.
//
// Everything runs on the main thread; the document arrives over an
// asynchronous connection and is parsed when it is complete.
class ArticleRootViewController : public TableRefreshViewController,
                                  public IconDownloaderDelegate,
                                  public platform::TextFieldDelegate {
public:
    explicit ArticleRootViewController(const platform::Value& articleDefines);
    ~ArticleRootViewController() override;

    // Screen life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void setDirty() { _life.setDirty(); }
    void refreshTableViewDataSource() override { updateList(); }
    // Fetches the document again, unless a fetch is under way.
    void updateList();
    void getFromCache();
    void prepareData();
    void parseCategoriesXMLatUrl(const std::string& url);

    // Thumbnails of the headlines.
    void startImageDownload(const std::shared_ptr<Article>& article, const platform::IndexPath& indexPath);
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

    // The search field.
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    bool textFieldShouldReturn(platform::TextField& textField) override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textFieldDidEndEditing(platform::TextField& textField) override;

    // The waiting displays.
    void showLoadingIndicators();
    void hideLoadingIndicators();
    void showReloadingIndicators();
    void hideReloadingIndicators();

    // The table.
    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::string titleForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void willDisplayCell(platform::TableView& tableView, const std::shared_ptr<platform::TableViewCell>& cell,
                         const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // State, for the program and tests.
    const platform::Value& articleDefines() const { return _articleDefines; }
    const platform::Value& defines() const { return _defines; }
    const std::shared_ptr<Cache>& cache() const { return _cache; }
    const std::string& objectName() const { return _objectName; }
    const platform::Value& categories() const { return _categories; }
    const platform::Value& headlines() const { return _headlines; }
    const std::optional<std::string>& itemHeader() const { return _itemHeader; }
    const ArticleItems::Articles& headlineItems() const { return _headlineItems; }
    const std::map<std::string, std::shared_ptr<platform::Image>>& categoryIcons() const { return _categoryIcons; }
    const ImageDownloadsInProgress& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    const ArticleWaitingDisplays& waitingDisplays() const { return _waitingDisplays; }
    const std::shared_ptr<platform::TextField>& searchBar() const { return _searchBar.field(); }
    bool isFirstRun() const { return _life.isFirstRun(); }
    bool isFromCache() const { return _fromCache; }
    bool updateCache() const { return _updateCache; }
    bool updateLocked() const { return _updateLocked; }
    bool isDirty() const { return _life.isDirty(); }
    bool hasHeadlineSection() const;

    // Names of the stored objects.
    std::string headlinesObjectName() const;
    std::string headerObjectName() const;

    static constexpr double headlineRowHeight = 74;
    static constexpr double categoryRowHeight = 45;
    static constexpr const char* headlineIdentifier = ArticleRootCells::headlineIdentifier;
    static constexpr const char* categoryIdentifier = ArticleRootCells::categoryIdentifier;
    static constexpr const char* defaultTemplate = ArticleRootCells::defaultTemplate;
    static constexpr const char* defaultCategoryHeader = "Categories";
    static constexpr const char* emptyIconName = ArticleFrontPageStore::emptyIconName;
    static constexpr int categoryIconTag = ArticleRootCells::categoryIconTag;

private:
    void decideBetweenCacheAndNetwork();
    bool takeStoredCopy();
    void installSearchBar();
    void documentDidFinish(RootDocumentConnection::Outcome outcome);
    void documentDidLoad();
    void loadDidFail(const std::string& message);
    bool isHeadlineSection(int section) const;
    std::shared_ptr<platform::TableViewCell> headlineCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    std::shared_ptr<platform::TableViewCell> categoryCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    void openCategory(int row);
    void openHeadline(int row);
    void scrollSearchBarOutOfView();
    void setBackButtonTitle(const std::string& title);
    void setNetworkActivityIndicatorVisible(bool visible);

    platform::Value _articleDefines;
    platform::Value _defines;
    std::shared_ptr<Cache> _cache;
    std::string _objectName;
    ArticleFrontPageStore _store{nullptr, {}};

    platform::Value _categories = platform::Value::array();
    platform::Value _headlines = platform::Value::array();
    std::optional<std::string> _itemHeader;
    ArticleItems::Articles _headlineItems;
    std::map<std::string, std::shared_ptr<platform::Image>> _categoryIcons;
    ImageDownloadsInProgress _imageDownloadsInProgress;
    std::vector<std::weak_ptr<ArticleTableViewCell>> _cells;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;

    bool _fromCache = false;
    bool _updateCache = false;
    bool _updateLocked = false;
    RootScreenLife _life{[this] { decideBetweenCacheAndNetwork(); }, [this] { updateList(); }};

    std::shared_ptr<RootDocumentConnection> _rootConnection;

    ArticleWaitingDisplays _waitingDisplays;
    ArticleRootSearchBar _searchBar;
};
