/*
 * Shows one feed's article list on the main thread and hands the loading to an operation queue
 * through ArticleListLoader. A first showing reads the stored list (startLoadingXML,
 * loadStoredList, didReadStoredList). A fresh list ends the load there; an old one stays shown
 * under a refresh header while startReadingFeed reads the feed into didFinishLoadingXML. Refresh
 * (updateList) drops the list and reads the feed at once. _updateLocked is held from a load's
 * start until its last result, so one reload runs at a time. Results arrive through bindWeak, so a
 * list already gone drops them.
 */
#include "Classes/blog/ArticleListViewController.h"

#include "Classes/blog/ArticlePageOpening.h"
#include "Classes/frontpage/AgeRefresh.h"
#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/feeds/Article.h"
#include "Classes/feeds/RssObject.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "screens/TableWithRefreshView.h"

using namespace platform;

// The Refresh button needs the list already held in a shared pointer to target updateList, so it
// is added after construction.
std::shared_ptr<ArticleListViewController> ArticleListViewController::create(const std::string& url,
                                                                             const std::string& title,
                                                                             const Value& articleDefines,
                                                                             std::optional<std::string> listTemplate) {
    auto list = std::make_shared<ArticleListViewController>(Private{}, url, title, articleDefines,
                                                            std::move(listTemplate));
    list->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Refresh, TargetAction(list, &ArticleListViewController::updateList)));
    return list;
}

// The object name is the title behind the loader's prefix, e.g. the title "Sports" gives
// "articles_Sports".
ArticleListViewController::ArticleListViewController(Private, const std::string& url, const std::string& title,
                                                     const Value& articleDefines,
                                                     std::optional<std::string> listTemplate)
    : _url(url),
      _localTitle(title),
      _objectName(ArticleListLoader::objectNameForTitle(title)),
      _shownDocument({_objectName}),
      _articleDefines(articleDefines),
      _listTemplate(std::move(listTemplate)),
      _defines(ArticleScreenSupport::articleModuleDefines()),
      // A load still reading its feed when the list goes would hold the main
      // thread until the server answers: the main loop ends the queue instead.
      _operationQueue(std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop)),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {
    setTitle(title);
}

ArticleListViewController::~ArticleListViewController() { _imageDownloadsInProgress.cancelAll(); }

void ArticleListViewController::viewDidLoad() {
    VelaBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(rowHeight);
    tableView()->setSeparatorColor(ArticleScreenSupport::separatorColor());
    setNetworkActivityIndicatorVisible(false);
}

void ArticleListViewController::viewWillAppear(bool animated) {
    VelaBaseTableViewController::viewWillAppear(animated);
    tableView()->setRowHeight(rowHeight);
    // Only the first showing loads; later appearances keep the list and leave reloads to Refresh.
    if (!_hasList && !_loading) {
        showLoadingIndicators();
        startLoadingXML();
    }
    // The age clock is made once and bound weakly, so it does not keep the list alive; it runs
    // only while the list is on screen.
    if (!_ageRefresh) {
        _ageRefresh = AgeRefresh::create(
            bindWeak(sharedAs<ArticleListViewController>(), &ArticleListViewController::rewriteAges));
    }
    _ageRefresh->start();
}

void ArticleListViewController::viewDidDisappear(bool animated) {
    VelaBaseTableViewController::viewDidDisappear(animated);
    if (_ageRefresh) {
        _ageRefresh->stop();
    }
}

void ArticleListViewController::viewDidAppear(bool animated) {
    VelaBaseTableViewController::viewDidAppear(animated);
    // For example, moduleTitle "Blog" and the title "Sports" track "/splash/Blog/Sports".
    ArticleScreenSupport::trackPageview(
        stringWithFormat("/splash/%@/%@", {_articleDefines["moduleTitle"].string(), _localTitle}));
}

void ArticleListViewController::didReceiveMemoryWarning() {
    VelaBaseTableViewController::didReceiveMemoryWarning();
    _imageDownloadsInProgress.cancelAll();
}

std::string ArticleListViewController::cellTemplate() const {
    // A given template wins even when it is empty; only a missing one falls back to the module's
    // "listTemplate".
    return _listTemplate ? *_listTemplate : _articleDefines["listTemplate"].string();
}

// MARK: Loading

ArticleListLoad ArticleListViewController::currentLoad() {
    // Copies everything the background load needs, so the queued work reads no field of the list.
    // replaceStoredList follows the Refresh flag, and the list itself is the parent told when the
    // feed fails.
    ArticleListLoad load;
    load.url = _url;
    load.title = _localTitle;
    load.replaceStoredList = _updateList;
    load.nodeObjectMaxAge = _defines["nodeObjectMaxAge"].integer();
    load.parent = std::static_pointer_cast<RssObjectParent>(sharedAs<ArticleListViewController>());
    return load;
}

// The first load looks at the stored list before the server: an old one is
// shown while the feed is read.
void ArticleListViewController::startLoadingXML() {
    // A Refresh, or a list already shown, skips the stored copy and reads the feed.
    if (_updateList || _hasList) {
        startReadingFeed();
        return;
    }
    _loading = true;
    _updateLocked = true;  // Refresh waits until the stored list is read
    ArticleListLoad load = currentLoad();
    // The load is captured by value, and the weak binding drops the result if the list is gone by
    // then.
    _operationQueue->addOperation(
        [load] { return ArticleListLoader::loadStoredList(load); },
        bindWeak(sharedAs<ArticleListViewController>(), &ArticleListViewController::didReadStoredList));
}

void ArticleListViewController::startReadingFeed() {
    ArticleListLoad load = currentLoad();
    // Cleared after the snapshot is taken, so only this load replaces the stored list.
    _updateList = false;
    _loading = true;
    // A result that finds the list gone is dropped.
    _operationQueue->addOperation(
        [load] { return ArticleListLoader::loadXMLData(load); },
        bindWeak(sharedAs<ArticleListViewController>(), &ArticleListViewController::didFinishLoadingXML));
}

void ArticleListViewController::didReadStoredList(ArticleListLoadResult result) {
    // With nothing stored, or a stored value that is not a list, the feed is read without showing
    // anything first.
    if (!result.hasStoredList) {
        startReadingFeed();
        return;
    }
    // Both values are read before the result is moved into showResult.
    bool old = result.storedListIsOld;
    Date storedAt(static_cast<double>(result.storedAt));
    showResult(std::move(result));
    // A fresh stored list ends the load with no feed read, and unlocks Refresh.
    if (!old) {
        _loading = false;
        _updateLocked = false;
        return;
    }
    // Refresh stays locked until the feed's result comes back to didFinishLoadingXML.
    _updateLocked = true;
    showRefreshHeader(storedAt);
    setNetworkActivityIndicatorVisible(true);
    startReadingFeed();
}

void ArticleListViewController::didFinishLoadingXML(ArticleListLoadResult result) {
    // Computed before hideRefreshHeader, because the header is what marks an old stored list on
    // show. Only in that case does a failed feed keep the shown list; on any other path, the
    // stories the loader returned are shown.
    bool keepShownList = isRefreshingStoredList() && result.feedFailed;
    hideRefreshHeader();
    if (keepShownList) {
        // The feed reader has said that the feed could not be read; the
        // stored list stays.
        _loading = false;
        _waitingDisplays.hideReloadingIndicators();
        setNetworkActivityIndicatorVisible(false);
        _updateLocked = false;
        return;
    }
    showResult(std::move(result));
    _loading = false;
    _updateLocked = false;
}

void ArticleListViewController::showResult(ArticleListLoadResult result) {
    // Takes the loader's cache so that thumbnail downloads use the same database. _hasList turns
    // true even for an empty list, which keeps viewWillAppear from loading again.
    _cache = std::move(result.cache);
    _articles = std::move(result.articles);
    _hasList = true;
    _articleItems = std::move(result.articleItems);
    _fromCache = result.fromCache;

    _waitingDisplays.hideReloadingIndicators();
    setNetworkActivityIndicatorVisible(false);
    tableView()->reloadData();
}

void ArticleListViewController::showRefreshHeader(Date storedAt) {
    // The header is 320 points wide and shows the stored list's time with its activity spinner
    // running.
    _refreshHeader = std::make_shared<TableWithRefreshView>(Rect(0, 0, 320, TableRefreshView::defaultHeight));
    _refreshHeader->setLastUpdatedDate(storedAt);
    _refreshHeader->toggleActivityView(true);
    tableView()->setTableHeaderView(_refreshHeader);
}

void ArticleListViewController::hideRefreshHeader() {
    if (!_refreshHeader) {
        return;
    }
    _refreshHeader.reset();
    tableView()->setTableHeaderView(nullptr);
}

void ArticleListViewController::updateList() {
    // Ignored while any load holds the lock, e.g. a second tap before the first reload's result
    // arrives.
    if (_updateLocked) {
        return;
    }
    _updateLocked = true;
    // Set before startLoadingXML, so that the call takes the feed path and the load asks to
    // replace the stored list.
    _updateList = true;
    setNetworkActivityIndicatorVisible(true);
    _imageDownloadsInProgress.cancelAll();
    // Pictures come off every remembered cell before the stories are dropped.
    ArticleScreenSupport::removePictures(_cells);
    _articles.reset();
    _hasList = false;
    _articleItems.clear();
    startLoadingXML();
    showReloadingIndicators();
}

// MARK: Waiting displays

void ArticleListViewController::showLoadingIndicators() { _waitingDisplays.showLoadingIndicators(tableView()); }

void ArticleListViewController::hideLoadingIndicators() { _waitingDisplays.hideReloadingIndicators(); }

void ArticleListViewController::showReloadingIndicators() { _waitingDisplays.showReloadingIndicators(tableView()); }

void ArticleListViewController::setNetworkActivityIndicatorVisible(bool visible) {
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(visible);
}

// MARK: Table

int ArticleListViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(_articleItems.size()); }

// Reused cells keep the template they were made with, so a changed template reaches only newly
// made cells.
std::shared_ptr<TableViewCell> ArticleListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(cellIdentifier));
    if (cell) {
        cell->removeImage();
    } else {
        cell = std::make_shared<ArticleTableViewCell>(TableViewCell::Style::Subtitle, cellIdentifier, cellTemplate(),
                                                      _articleDefines);
        cell->setInputDateFormatter(_inputDateFormatter);
        cell->setOutputDateFormatter(_outputDateFormatter);
        cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    }
    // With no stories, or a row past the end, the cell gets no article.
    if (!_articleItems.empty()) {
        if (indexPath.row < static_cast<int>(_articleItems.size())) {
            const std::shared_ptr<Article>& article = _articleItems[indexPath.row];
            cell->setArticle(*article);
            // A stored thumbnail shows at once. Otherwise an article with an image address starts
            // a download, and one without gets the placeholder picture.
            if (article->image) {
                cell->setImage(article->image);
            } else if (!article->imageURLString.empty()) {
                startImageDownload(article, indexPath);
            } else {
                cell->setImage(Image::named("placeholder.png"));
            }
        }
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    }
    // Every cell handed out is remembered, so updateList can take its picture off.
    ArticleScreenSupport::rememberCell(_cells, cell);
    return cell;
}

void ArticleListViewController::willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                                const IndexPath& indexPath) {
    auto articleCell = std::dynamic_pointer_cast<ArticleTableViewCell>(cell);
    // Skips rows past the current stories, e.g. while a reload has emptied the list.
    if (!articleCell || indexPath.row >= static_cast<int>(_articleItems.size())) {
        return;
    }
    articleCell->showPictureOrSpinner(*_articleItems[indexPath.row]);
}

void ArticleListViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // Downloads stop before the row is checked, so even a tap past the end cancels them.
    _imageDownloadsInProgress.cancelAll();
    if (indexPath.row >= static_cast<int>(_articleItems.size())) {
        return;
    }
    ArticlePageArguments arguments = ArticlePageOpening::pageArguments(_articleItems, indexPath.row, _articleDefines,
                                                                       _localTitle, _localTitle);
    auto page = ArticlePageOpening::articlePage(arguments);
    page->setTitle(_localTitle);
    // The back button on the page shows the list's title and has no action of its own.
    navigationItem()->setBackBarButtonItem(
        std::make_shared<BarButtonItem>(_localTitle, BarButtonItem::Style::Plain, TargetAction()));
    // Without a navigation controller, the page is built but not shown.
    if (auto navigation = navigationController()) {
        navigation->pushViewController(page, true);
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

// MARK: Thumbnails

void ArticleListViewController::startImageDownload(const std::shared_ptr<Article>& article,
                                                   const IndexPath& indexPath) {
    // Each download gets the same cache and object name that the loader uses as the pictures'
    // folder.
    _imageDownloadsInProgress.startDownload(article, indexPath, _cache, _objectName,
                                            sharedAs<ArticleListViewController>());
}

void ArticleListViewController::rewriteAges() {
    // Only visible rows that have a story are rewritten; other rows are set again by
    // cellForRowAtIndexPath when shown.
    for (const IndexPath& indexPath : tableView()->indexPathsForVisibleRows()) {
        auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(tableView()->cellForRowAtIndexPath(indexPath));
        if (cell && indexPath.row < static_cast<int>(_articleItems.size())) {
            cell->setArticle(*_articleItems[indexPath.row]);
        }
    }
}

void ArticleListViewController::appImageDidLoad(const IndexPath& indexPath) {
    _imageDownloadsInProgress.showFinished(*tableView(), indexPath);
}
