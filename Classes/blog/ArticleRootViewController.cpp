/*
 * The front page screen: a table of headline stories and categories, fed by _frontPage, which
 * loads the root document with settings built from the module's defines. frontPageDidChange
 * rebuilds _headlineItems, the Article objects that match the headline rows. The cell, display and
 * tap code check a row against that list's size, because the two lists can differ in length. Taps
 * push either an article page through ArticlePageOpening or an ArticleListViewController for a
 * category or a search. Thumbnails load through _imageDownloadsInProgress, which is cancelled on
 * reload, on a memory warning, on a tap and on destruction. AgeRefresh redraws the visible
 * headline cells while the screen is shown.
 */
#include "Classes/blog/ArticleRootViewController.h"

#include <algorithm>

#include "Classes/blog/ArticleListViewController.h"
#include "Classes/blog/ArticleRootCells.h"
#include "Classes/blog/ArticlePageOpening.h"
#include "Classes/frontpage/AgeRefresh.h"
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

// Removes every '\n', including those inside the text. Called after trimming, so a template
// written over several lines can still equal the defined template name.
std::string withoutLineFeeds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

}  // namespace

// The date formatters are made once here and handed to every headline cell this screen creates.
ArticleRootViewController::ArticleRootViewController(const Value& articleDefines)
    : _articleDefines(articleDefines),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {
    // The tab shows the title before the screen is first loaded.
    setTitle(localizedString(articleDefines["moduleTitle"].string()));
}

ArticleRootViewController::~ArticleRootViewController() {
    // Pending thumbnail downloads and the front-page load are stopped before the screen is
    // destroyed.
    _imageDownloadsInProgress.cancelAll();
    _frontPage->cancel();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// MARK: Screen life

void ArticleRootViewController::viewDidLoad() {
    TableRefreshViewController::viewDidLoad();
    // sharedAs requires this controller to be owned by a shared_ptr.
    auto self = sharedAs<ArticleRootViewController>();
    RootScreenLife::installRefreshButtonAndRows(*this, TargetAction(self, &ArticleRootViewController::updateList),
                                                headlineRowHeight);
    setTitle(localizedString(_articleDefines["moduleTitle"].string()));
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(true);

    // _defines must be read before frontPageSettings, which takes rootObjectMaxAge from it.
    _defines = ArticleScreenSupport::articleModuleDefines();
    // The pipeline gets its listeners before open starts the load.
    _frontPage->attach(self, self);
    _frontPage->open(frontPageSettings());
    configureTableRefreshView(tableView());
    installSearchBar();
    _life.didLoad(self);
}

FrontPagePipeline::Settings ArticleRootViewController::frontPageSettings() const {
    FrontPagePipeline::Settings settings;
    settings.url = _articleDefines["rootXMLURL"].string();
    settings.objectName = _articleDefines["moduleTitle"].string();
    settings.timeout = _articleDefines["requestTimeout"].real();
    settings.maximumAge = _defines["rootObjectMaxAge"].integer();
    settings.maximumImages = _articleDefines["cacheMaxImagesRoot"].intValue();
    settings.keepsEarlierHeader = true;
    settings.icons = FrontPagePipeline::Icons::storedPackagedOrFetched;
    return settings;
}

void ArticleRootViewController::viewWillAppear(bool animated) {
    TableRefreshViewController::viewWillAppear(animated);
    _life.willAppear();
    // AgeRefresh is made on the first appearance and reused. It starts on every appearance and
    // stops in viewDidDisappear.
    if (!_ageRefresh) {
        _ageRefresh = AgeRefresh::create(
            bindWeak(sharedAs<ArticleRootViewController>(), &ArticleRootViewController::rewriteAges));
    }
    _ageRefresh->start();
}

void ArticleRootViewController::viewDidAppear(bool animated) {
    TableRefreshViewController::viewDidAppear(animated);
    _life.didAppear(sharedAs<ArticleRootViewController>());
    ArticleScreenSupport::trackPageview(stringWithFormat("/splash/%@", {_articleDefines["moduleTitle"].string()}));
}

void ArticleRootViewController::viewDidDisappear(bool animated) {
    TableRefreshViewController::viewDidDisappear(animated);
    _life.didDisappear(sharedAs<ArticleRootViewController>());
    if (_ageRefresh) {
        _ageRefresh->stop();
    }
}

void ArticleRootViewController::rewriteAges() {
    for (const IndexPath& indexPath : tableView()->indexPathsForVisibleRows()) {
        // Category rows, and headline rows with no matching Article in _headlineItems, are
        // skipped.
        if (!isHeadlineSection(indexPath.section) || indexPath.row >= static_cast<int>(_headlineItems.size())) {
            continue;
        }
        if (auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(
                tableView()->cellForRowAtIndexPath(indexPath))) {
            // Setting the same article again redraws the visible cell from it.
            cell->setArticle(*_headlineItems[indexPath.row]);
        }
    }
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

// MARK: The document

void ArticleRootViewController::frontPageDidChange() {
    _headlineItems = ArticleItems::articlesWithStories(_frontPage->headlineRows(), _frontPage->cache().get(),
                                                       _frontPage->objectName());
}

void ArticleRootViewController::updateList() {
    // While the pipeline holds its update lock, a refresh request is ignored.
    if (_frontPage->updateLocked()) {
        return;
    }
    _imageDownloadsInProgress.cancelAll();
    // Pictures are removed from the remembered cells before the reload, so old thumbnails do not
    // stay on rows that get new stories.
    ArticleScreenSupport::removePictures(_cells);
    _frontPage->reload();
    _life.clearDirty();
}

// MARK: Table

// The headlines have a section of their own under the header; without a
// header, or without headlines, the table lists the categories alone.
bool ArticleRootViewController::hasHeadlineSection() const {
    // itemHeader is optional. Either a missing header or an empty headline list makes the table
    // show categories only.
    return _frontPage->itemHeader() && !_frontPage->headlineRows().empty();
}

bool ArticleRootViewController::isHeadlineSection(int section) const { return hasHeadlineSection() && section == 0; }

int ArticleRootViewController::numberOfSectionsInTableView(TableView&) {
    // For example, a header with 3 headlines and no categories gives one section, and that section
    // holds the headlines.
    return hasHeadlineSection() && !_frontPage->categoryRows().empty() ? 2 : 1;
}

int ArticleRootViewController::numberOfRowsInSection(TableView&, int section) {
    // A section that is not the headline section shows categories: section 1 of two, or section 0
    // when there is no headline section.
    return static_cast<int>(isHeadlineSection(section) ? _frontPage->headlineRows().size()
                                                       : _frontPage->categoryRows().size());
}

std::string ArticleRootViewController::titleForHeaderInSection(TableView&, int section) {
    if (!hasHeadlineSection()) {
        return "";
    }
    if (section == 0) {
        // hasHeadlineSection has already confirmed that itemHeader holds a value.
        return *_frontPage->itemHeader();
    }
    std::string header = _articleDefines["categorylistHeader"].string();
    // An empty categorylistHeader define falls back to defaultCategoryHeader before it is
    // localised.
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
    // headlineRows is indexed without a check, because the table asks only for rows that
    // numberOfRowsInSection counted.
    auto cell = ArticleRootCells::headlineCell(tableView, _frontPage->headlineRows()[indexPath.row], _articleDefines,
                                               _inputDateFormatter, _outputDateFormatter);
    // _headlineItems can be shorter than the rows. A cell beyond its end is returned without an
    // article or picture.
    if (indexPath.row < static_cast<int>(_headlineItems.size())) {
        const std::shared_ptr<Article>& article = _headlineItems[indexPath.row];
        cell->setArticle(*article);
        // The picture comes from the article's loaded image if it has one. Otherwise a download
        // starts and a spinner shows, and with no address at all the placeholder is used.
        if (article->image) {
            cell->setImage(article->image);
        } else if (!article->imageURLString.empty()) {
            cell->startAnimating();
            startImageDownload(article, indexPath);
        } else {
            cell->setImage(Image::named("placeholder.png"));
        }
    }
    // The cell is remembered so that updateList can clear its picture on reload.
    ArticleScreenSupport::rememberCell(_cells, cell);
    return cell;
}

std::shared_ptr<TableViewCell> ArticleRootViewController::categoryCell(TableView& tableView,
                                                                       const IndexPath& indexPath) {
    const std::vector<FrontPageCategory>& categories = _frontPage->categoryRows();
    // An out-of-range row passes null, and the header says the row is then left as it was.
    bool shown = indexPath.row < static_cast<int>(categories.size());
    return ArticleRootCells::categoryCell(tableView, shown ? &categories[indexPath.row] : nullptr, _articleDefines,
                                          _frontPage->categoryIcons());
}

void ArticleRootViewController::willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                                const IndexPath& indexPath) {
    auto articleCell = std::dynamic_pointer_cast<ArticleTableViewCell>(cell);
    // Only headline cells with a matching article get the picture or spinner redrawn as they
    // appear.
    if (!articleCell || !isHeadlineSection(indexPath.section) ||
        indexPath.row >= static_cast<int>(_headlineItems.size())) {
        return;
    }
    articleCell->showPictureOrSpinner(*_headlineItems[indexPath.row]);
}

// MARK: Taps

void ArticleRootViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // Downloads are cancelled before the screen is left for the opened page.
    _imageDownloadsInProgress.cancelAll();
    if (isHeadlineSection(indexPath.section)) {
        openHeadline(indexPath.row);
    } else {
        openCategory(indexPath.row);
    }
}

void ArticleRootViewController::openCategory(int row) {
    const std::vector<FrontPageCategory>& categories = _frontPage->categoryRows();
    if (row >= static_cast<int>(categories.size())) {
        return;
    }
    const FrontPageCategory& category = categories[row];
    auto list = ArticleListViewController::create(category.feedURL, category.name, _articleDefines,
                                                  category.listTemplate);
    // The pushed list's back button will show the module title.
    setBackButtonTitle(localizedString(_articleDefines["moduleTitle"].string()));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void ArticleRootViewController::openHeadline(int row) {
    const std::vector<Story>& headlines = _frontPage->headlineRows();
    // Both the rows and the articles are checked, because pageArguments indexes _headlineItems
    // without a check.
    if (row >= static_cast<int>(headlines.size()) || row >= static_cast<int>(_headlineItems.size())) {
        return;
    }
    std::string header = _frontPage->itemHeader().value_or("");
    setBackButtonTitle(header);
    const Story& headline = headlines[row];
    std::string headlineTemplate = withoutLineFeeds(
        GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(headline.template_.value_or("")));
    std::string templateName = _articleDefines["templateName"].string();
    // The story's category is passed only when its cleaned template equals the templateName
    // define. Otherwise itemCategory is empty.
    std::string itemCategory = headlineTemplate == templateName ? headline.category.value_or("") : std::string();
    ArticlePageArguments arguments = ArticlePageOpening::pageArguments(_headlineItems, row, _articleDefines, header,
                                                                       itemCategory);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(ArticlePageOpening::articlePage(arguments), true);
    }
}

void ArticleRootViewController::setBackButtonTitle(const std::string& title) {
    // The back item has an empty action; it sets only the title the next screen's back button
    // shows.
    navigationItem()->setBackBarButtonItem(
        std::make_shared<BarButtonItem>(title, BarButtonItem::Style::Plain, TargetAction()));
}

// MARK: Search

void ArticleRootViewController::searchBarSearchButtonClicked() {
    std::string text = _searchBar.field()->text();
    auto list = ArticleListViewController::create(ArticleSearch::searchAddress(text), ArticleSearch::listTitle(text),
                                                  _articleDefines, std::string(ArticleSearch::listTemplate));
    // The field is emptied and the keyboard put away before the results list is pushed.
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
        // Scrolling by the header's height moves the search bar just above the table's visible
        // top.
        table->setContentOffset(Point{0, header->frame().height()}, true);
    }
}

bool ArticleRootViewController::textFieldShouldReturn(TextField&) {
    searchBarSearchButtonClicked();
    // The search runs here, and false is returned to the field.
    return false;
}

// While the reader types, the field makes room for its Cancel button.
void ArticleRootViewController::textFieldDidBeginEditing(TextField&) { _searchBar.beginEditing(); }

void ArticleRootViewController::textFieldDidEndEditing(TextField&) { _searchBar.endEditing(); }

// MARK: Thumbnails

void ArticleRootViewController::startImageDownload(const std::shared_ptr<Article>& article,
                                                   const IndexPath& indexPath) {
    // The controller is passed along with the row's index path; appImageDidLoad receives that
    // index path when a thumbnail finishes.
    _imageDownloadsInProgress.startDownload(article, indexPath, _frontPage->cache(), _frontPage->objectName(),
                                            sharedAs<ArticleRootViewController>());
}

void ArticleRootViewController::appImageDidLoad(const IndexPath& indexPath) {
    _imageDownloadsInProgress.showFinished(*tableView(), indexPath);
}
