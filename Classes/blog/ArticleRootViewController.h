#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/blog/ArticleRootCells.h"
#include "Classes/blog/ArticleRootSearchBar.h"
#include "Classes/feeds/IconDownloaderDelegate.h"
#include "Classes/frontpage/ArticleFrontPageStore.h"
#include "Classes/frontpage/ArticleItems.h"
#include "Classes/frontpage/FrontPagePipeline.h"
#include "Classes/frontpage/FrontPageScreen.h"
#include "Classes/frontpage/ImageDownloadsInProgress.h"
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
class AgeRefresh;
class ArticleTableViewCell;
class Cache;

// The Blog tab's front page: the headlines of the front-page document
// ("rootXMLURL") under their header, and its categories. Opening a category
// shows its article list, a headline its article page, and the search field
// above the table a list of the articles that match.
//
// The document comes through the screen's `FrontPagePipeline` (stored under
// the module's title, "rootObjectMaxAge" of articleModule.plist; a document
// without a header keeps the one read before; category icons may come from
// the package). The first appearance chooses between the stored copy and the
// network; the Refresh button, pulling the table down and coming back to the
// foreground fetch it again; coming back while the screen is not shown
// reloads when it is next shown.
//
// Everything runs on the main thread.
class ArticleRootViewController : public TableRefreshViewController,
                                  public FrontPageScreen,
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
    void frontPageDidChange() override;

    // Thumbnails of the headlines.
    void startImageDownload(const std::shared_ptr<Article>& article, const platform::IndexPath& indexPath);
    // The ages of the headlines shown, written again by the clock's now.
    void rewriteAges();
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

    // The search field.
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    bool textFieldShouldReturn(platform::TextField& textField) override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textFieldDidEndEditing(platform::TextField& textField) override;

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
    const FrontPagePipeline& frontPage() const { return *_frontPage; }
    const ArticleItems::Articles& headlineItems() const { return _headlineItems; }
    const ImageDownloadsInProgress& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    const std::shared_ptr<platform::TextField>& searchBar() const { return _searchBar.field(); }
    bool isFirstRun() const { return _life.isFirstRun(); }
    bool isDirty() const { return _life.isDirty(); }
    bool hasHeadlineSection() const;

    static constexpr double headlineRowHeight = 74;
    static constexpr double categoryRowHeight = 45;
    static constexpr const char* headlineIdentifier = ArticleRootCells::headlineIdentifier;
    static constexpr const char* categoryIdentifier = ArticleRootCells::categoryIdentifier;
    static constexpr const char* defaultTemplate = ArticleRootCells::defaultTemplate;
    static constexpr const char* defaultCategoryHeader = "Categories";
    static constexpr const char* emptyIconName = ArticleFrontPageStore::emptyIconName;
    static constexpr int categoryIconTag = ArticleRootCells::categoryIconTag;

private:
    FrontPagePipeline::Settings frontPageSettings() const;
    void installSearchBar();
    bool isHeadlineSection(int section) const;
    std::shared_ptr<platform::TableViewCell> headlineCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    std::shared_ptr<platform::TableViewCell> categoryCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    void openCategory(int row);
    void openHeadline(int row);
    void scrollSearchBarOutOfView();
    void setBackButtonTitle(const std::string& title);

    platform::Value _articleDefines;
    platform::Value _defines;
    std::shared_ptr<FrontPagePipeline> _frontPage = FrontPagePipeline::create();

    ArticleItems::Articles _headlineItems;
    ImageDownloadsInProgress _imageDownloadsInProgress;
    std::vector<std::weak_ptr<ArticleTableViewCell>> _cells;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;

    RootScreenLife _life{[this] { _frontPage->chooseStoredOrFetch(); }, [this] { updateList(); }};

    ArticleRootSearchBar _searchBar;
    std::shared_ptr<AgeRefresh> _ageRefresh;
};
