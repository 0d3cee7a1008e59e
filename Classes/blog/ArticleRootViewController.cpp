#include "Classes/blog/ArticleRootViewController.h"

#include <algorithm>

#include "Classes/blog/ArticleListViewController.h"
#include "Classes/blog/ArticleRootCells.h"
#include "Classes/blog/ArticlePageOpening.h"
#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/blog/ArticleSearch.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/feeds/Article.h"
#include "cacheModule/Cache.h"
#include "helpers/GXStringAdditions.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakBind.h"

using namespace platform;

namespace {

std::string withoutLineFeeds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

}  // namespace

ArticleRootViewController::ArticleRootViewController(const Value& articleDefines)
    : _articleDefines(articleDefines),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {
    // The tab shows the title before the screen is first loaded.
    setTitle(localizedString(articleDefines["moduleTitle"].string()));
}

ArticleRootViewController::~ArticleRootViewController() {
    _imageDownloadsInProgress.cancelAll();
    if (_rootConnection) {
        _rootConnection->cancel();
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::string ArticleRootViewController::headlinesObjectName() const { return _store.headlinesObjectName(); }

std::string ArticleRootViewController::headerObjectName() const { return _store.headerObjectName(); }

// MARK: Screen life

void ArticleRootViewController::viewDidLoad() {
    TableRefreshViewController::viewDidLoad();
    auto self = sharedAs<ArticleRootViewController>();
    RootScreenLife::installRefreshButtonAndRows(*this, TargetAction(self, &ArticleRootViewController::updateList),
                                                headlineRowHeight);
    setTitle(localizedString(_articleDefines["moduleTitle"].string()));
    setNetworkActivityIndicatorVisible(true);

    _defines = ArticleScreenSupport::articleModuleDefines();
    std::string moduleTitle = _articleDefines["moduleTitle"].string();
    _cache = Cache::withString(_articleDefines["rootXMLURL"].string());
    if (_cache) {
        _cache->cleanImages(moduleTitle, _articleDefines["cacheMaxImagesRoot"].intValue());
    }
    _objectName = moduleTitle;
    _store = ArticleFrontPageStore(_cache, _objectName);
    configureTableRefreshView(tableView());
    installSearchBar();
    _life.didLoad(self);
}

void ArticleRootViewController::viewWillAppear(bool animated) {
    TableRefreshViewController::viewWillAppear(animated);
    _life.willAppear();
}

void ArticleRootViewController::viewDidAppear(bool animated) {
    TableRefreshViewController::viewDidAppear(animated);
    _life.didAppear(sharedAs<ArticleRootViewController>());
    ArticleScreenSupport::trackPageview(stringWithFormat("/splash/%@", {_articleDefines["moduleTitle"].string()}));
}

void ArticleRootViewController::viewDidDisappear(bool animated) {
    TableRefreshViewController::viewDidDisappear(animated);
    _life.didDisappear(sharedAs<ArticleRootViewController>());
}

void ArticleRootViewController::didReceiveMemoryWarning() {
    TableRefreshViewController::didReceiveMemoryWarning();
    _imageDownloadsInProgress.cancelAll();
}

void ArticleRootViewController::installSearchBar() {
    auto self = sharedAs<ArticleRootViewController>();
    tableView()->setTableHeaderView(
        _searchBar.install(std::static_pointer_cast<TextFieldDelegate>(self),
                           TargetAction(self, &ArticleRootViewController::searchBarCancelButtonClicked)));
}

// MARK: Cache or network

void ArticleRootViewController::decideBetweenCacheAndNetwork() {
    std::string url = _articleDefines["rootXMLURL"].string();
    std::int64_t maximumAge = _defines["rootObjectMaxAge"].integer();
    if (_cache && _cache->hasDataWithString(_objectName)) {
        _categoryIcons.clear();
        if (!_cache->isTooOld(maximumAge, _objectName) || !_cache->isExpiredWithString(_objectName)) {
            getFromCache();
            setNetworkActivityIndicatorVisible(false);
        } else {
            _updateCache = true;
            parseCategoriesXMLatUrl(url);
        }
    } else if (_categories.empty()) {
        parseCategoriesXMLatUrl(url);
    }
    if (!_fromCache) {
        showLoadingIndicators();
    }
}

void ArticleRootViewController::getFromCache() {
    if (!takeStoredCopy()) {
        // A stored front page that cannot be read is fetched again.
        _updateCache = true;
        parseCategoriesXMLatUrl(_articleDefines["rootXMLURL"].string());
    }
}

// The stored front page, however old, in place of what is shown; false when
// none can be read.
bool ArticleRootViewController::takeStoredCopy() {
    std::optional<ArticleFrontPageStore::Stored> stored = _store.read();
    if (!stored) {
        return false;
    }
    _fromCache = true;
    setNetworkActivityIndicatorVisible(false);
    _headlineItems.clear();
    _categories = std::move(stored->categories);
    if (stored->headlines) {
        _headlines = std::move(*stored->headlines);
    }
    if (stored->itemHeader) {
        _itemHeader = std::move(stored->itemHeader);
    }
    prepareData();
    tableView()->reloadData();
    return true;
}

void ArticleRootViewController::prepareData() {
    _headlineItems = ArticleItems::articlesWithStories(_headlines, _cache.get(), _objectName);
    for (const Value& category : _categories.arrayRef()) {
        std::string address = category["cat_image"].string();
        if (_categoryIcons.count(address)) {
            continue;
        }
        if (auto icon = _store.iconForCategory(address)) {
            _categoryIcons[address] = icon;
        }
    }
}

// MARK: Fetching

void ArticleRootViewController::updateList() {
    if (_updateLocked) {
        return;
    }
    _imageDownloadsInProgress.cancelAll();
    ArticleScreenSupport::removePictures(_cells);
    _updateLocked = true;
    _updateCache = true;
    setNetworkActivityIndicatorVisible(true);
    showReloadingIndicators();
    parseCategoriesXMLatUrl(_articleDefines["rootXMLURL"].string());
    _life.clearDirty();
}

// What was shown stays in place until the new document has been read, so a
// fetch that fails leaves the front page as it was.
void ArticleRootViewController::parseCategoriesXMLatUrl(const std::string& url) {
    if (!_rootConnection) {
        _rootConnection = std::make_shared<RootDocumentConnection>(
            bindWeak(sharedAs<ArticleRootViewController>(), &ArticleRootViewController::documentDidFinish));
    }
    _rootConnection->start(url, _articleDefines["requestTimeout"].real(), _itemHeader);
}

void ArticleRootViewController::documentDidFinish(RootDocumentConnection::Outcome outcome) {
    if (!outcome.document) {
        loadDidFail(outcome.failureMessage);
        return;
    }
    _categories = std::move(outcome.document->categories);
    _headlines = std::move(outcome.document->headlines);
    _itemHeader = std::move(outcome.document->itemHeader);
    _categoryIcons.clear();
    documentDidLoad();
}

void ArticleRootViewController::documentDidLoad() {
    _store.store(_categories, _headlines, _itemHeader, _updateCache);
    prepareData();
    tableView()->reloadData();
    // The pull header is told only when it is showing a reload: telling it
    // otherwise would turn its arrow.
    if (isReloading()) {
        dataSourceDidFinishRefreshing();
    }
    setLastRefreshDate(Clock::now());
    setNetworkActivityIndicatorVisible(false);
    hideLoadingIndicators();
    if (_updateLocked) {
        hideReloadingIndicators();
        _updateLocked = false;
    }
}

void ArticleRootViewController::loadDidFail(const std::string& message) {
    setNetworkActivityIndicatorVisible(false);
    RootDocumentConnection::showFailureAlert(message, localizedString("OK"));
    hideReloadingIndicators();
    _updateLocked = false;
    // Offline, a front page fetched yesterday is still worth reading.
    if (_categories.empty() && _headlines.empty()) {
        takeStoredCopy();
    }
    // The pull header must not stay stuck in its refreshing state.
    if (isReloading()) {
        dataSourceDidFinishRefreshing();
    }
    tableView()->reloadData();
}

// MARK: Waiting displays

void ArticleRootViewController::showLoadingIndicators() { _waitingDisplays.showLoadingIndicators(tableView()); }

void ArticleRootViewController::hideLoadingIndicators() { _waitingDisplays.hideLoadingIndicators(); }

void ArticleRootViewController::showReloadingIndicators() { _waitingDisplays.showReloadingIndicators(tableView()); }

void ArticleRootViewController::hideReloadingIndicators() { _waitingDisplays.hideReloadingIndicators(); }

void ArticleRootViewController::setNetworkActivityIndicatorVisible(bool visible) {
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(visible);
}

// MARK: Table

// The headlines have a section of their own under the header; without a
// header, or without headlines, the table lists the categories alone.
bool ArticleRootViewController::hasHeadlineSection() const { return _itemHeader && !_headlines.empty(); }

bool ArticleRootViewController::isHeadlineSection(int section) const { return hasHeadlineSection() && section == 0; }

int ArticleRootViewController::numberOfSectionsInTableView(TableView&) {
    return hasHeadlineSection() && !_categories.empty() ? 2 : 1;
}

int ArticleRootViewController::numberOfRowsInSection(TableView&, int section) {
    return static_cast<int>(isHeadlineSection(section) ? _headlines.count() : _categories.count());
}

std::string ArticleRootViewController::titleForHeaderInSection(TableView&, int section) {
    if (!hasHeadlineSection()) {
        return "";
    }
    if (section == 0) {
        return *_itemHeader;
    }
    std::string header = _articleDefines["categorylistHeader"].string();
    return localizedString(header.empty() ? defaultCategoryHeader : header);
}

double ArticleRootViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return isHeadlineSection(indexPath.section) ? headlineRowHeight : categoryRowHeight;
}

std::shared_ptr<TableViewCell> ArticleRootViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
    return isHeadlineSection(indexPath.section) ? headlineCell(tableView, indexPath)
                                                : categoryCell(tableView, indexPath);
}

std::shared_ptr<TableViewCell> ArticleRootViewController::headlineCell(TableView& tableView,
                                                                       const IndexPath& indexPath) {
    auto cell = ArticleRootCells::headlineCell(tableView, _headlines[indexPath.row], _articleDefines,
                                               _inputDateFormatter, _outputDateFormatter);
    if (indexPath.row < static_cast<int>(_headlineItems.size())) {
        const std::shared_ptr<Article>& article = _headlineItems[indexPath.row];
        cell->setArticle(*article);
        if (article->image) {
            cell->setImage(article->image);
        } else if (!article->imageURLString.empty()) {
            cell->startAnimating();
            startImageDownload(article, indexPath);
        } else {
            cell->setImage(Image::named("placeholder.png"));
        }
    }
    ArticleScreenSupport::rememberCell(_cells, cell);
    return cell;
}

std::shared_ptr<TableViewCell> ArticleRootViewController::categoryCell(TableView& tableView,
                                                                       const IndexPath& indexPath) {
    bool shown = indexPath.row < static_cast<int>(_categories.count());
    return ArticleRootCells::categoryCell(tableView, shown ? _categories[indexPath.row] : Value(), _articleDefines,
                                          _categoryIcons);
}

void ArticleRootViewController::willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                                const IndexPath& indexPath) {
    auto articleCell = std::dynamic_pointer_cast<ArticleTableViewCell>(cell);
    if (!articleCell || !isHeadlineSection(indexPath.section) ||
        indexPath.row >= static_cast<int>(_headlineItems.size())) {
        return;
    }
    articleCell->showPictureOrSpinner(*_headlineItems[indexPath.row]);
}

// MARK: Taps

void ArticleRootViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    _imageDownloadsInProgress.cancelAll();
    if (isHeadlineSection(indexPath.section)) {
        openHeadline(indexPath.row);
    } else {
        openCategory(indexPath.row);
    }
}

void ArticleRootViewController::openCategory(int row) {
    if (row >= static_cast<int>(_categories.count())) {
        return;
    }
    const Value& category = _categories[row];
    std::optional<std::string> listTemplate;
    if (category.has("cat_template")) {
        listTemplate = category["cat_template"].string();
    }
    auto list = ArticleListViewController::create(category["cat_url"].string(), category["cat_name"].string(),
                                                  _articleDefines, listTemplate);
    setBackButtonTitle(localizedString(_articleDefines["moduleTitle"].string()));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void ArticleRootViewController::openHeadline(int row) {
    if (row >= static_cast<int>(_headlines.count())) {
        return;
    }
    std::string header = _itemHeader.value_or("");
    setBackButtonTitle(header);
    const Value& headline = _headlines[row];
    std::string headlineTemplate = withoutLineFeeds(
        GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(headline["template"].string()));
    std::string templateName = _articleDefines["templateName"].string();
    std::string itemCategory = headlineTemplate == templateName ? headline["category"].string() : std::string();
    ArticlePageArguments arguments = ArticlePageOpening::pageArguments(_headlines, row, _articleDefines, header,
                                                                       itemCategory);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(ArticlePageOpening::articlePage(arguments), true);
    }
}

void ArticleRootViewController::setBackButtonTitle(const std::string& title) {
    navigationItem()->setBackBarButtonItem(
        std::make_shared<BarButtonItem>(title, BarButtonItem::Style::Plain, TargetAction()));
}

// MARK: Search

void ArticleRootViewController::searchBarSearchButtonClicked() {
    std::string text = _searchBar.field()->text();
    auto list = ArticleListViewController::create(ArticleSearch::searchAddress(text), ArticleSearch::listTitle(text),
                                                  _articleDefines, std::string(ArticleSearch::listTemplate));
    _searchBar.clear();
    scrollSearchBarOutOfView();
    setBackButtonTitle(localizedString(_articleDefines["moduleTitle"].string()));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void ArticleRootViewController::searchBarCancelButtonClicked() {
    _searchBar.clear();
    scrollSearchBarOutOfView();
}

void ArticleRootViewController::scrollSearchBarOutOfView() {
    auto table = tableView();
    if (auto header = table->tableHeaderView()) {
        table->setContentOffset(Point{0, header->frame().height()}, true);
    }
}

bool ArticleRootViewController::textFieldShouldReturn(TextField&) {
    searchBarSearchButtonClicked();
    return false;
}

// While the reader types, the field makes room for its Cancel button.
void ArticleRootViewController::textFieldDidBeginEditing(TextField&) { _searchBar.beginEditing(); }

void ArticleRootViewController::textFieldDidEndEditing(TextField&) { _searchBar.endEditing(); }

// MARK: Thumbnails

void ArticleRootViewController::startImageDownload(const std::shared_ptr<Article>& article,
                                                   const IndexPath& indexPath) {
    _imageDownloadsInProgress.startDownload(article, indexPath, _cache, _objectName,
                                            sharedAs<ArticleRootViewController>());
}

void ArticleRootViewController::appImageDidLoad(const IndexPath& indexPath) {
    _imageDownloadsInProgress.showFinished(*tableView(), indexPath);
}
