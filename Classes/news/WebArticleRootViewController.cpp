/*
 * Runs the News tab's front page. It shows a strip of category buttons above a web view, a grey
 * overlay and a spinner while a page loads, a picker sheet for categories, and a pull-to-refresh
 * header on the web view's scroll view. The constructor starts the category fetch and builds the
 * views; viewDidLoad places them, wires the delegates and loads _rootURL. Each load the web view
 * is about to start goes through WebArticleLinkPolicy, whose decision either lets it load here or
 * pushes a WebArticleViewController. _isReloading links startLoading to the end of the next load,
 * and the bridge methods call scripts in the loaded page.
 */
#include "Classes/news/WebArticleRootViewController.h"

#include "Classes/news/ArticleCategoriesModel.h"
#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/news/WebArticleViewController.h"
#include "Classes/news/ReturnToActiveObserver.h"
#include "Classes/offline/StoredPageKeeper.h"
#include "screens/TableWithRefreshView.h"
#include "Classes/shared/VelaDeploymentHosts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/WeakBind.h"
#include "platform/foundation/URLError.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

constexpr int flexibleWidth = 1 << 1;
const Rect doneFrame(260, 7, 50, 30);
const Rect sheetFrame(0, 0, 320, 500);
const Rect pickerFrame(0, 44, 320, 216);

std::string hostOf(const char* role) { return VelaDeploymentHosts::hostForRole(role); }

// An empty prefix never matches; rfind from position 0 tests only the start.
bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.rfind(prefix, 0) == 0;
}

std::string withoutHTTP(std::string address) {
    const std::string http = "http://";
    for (std::size_t at = address.find(http); at != std::string::npos; at = address.find(http, at)) {
        address.erase(at, http.size());
    }
    return address;
}

}  // namespace

// The categories are requested before any view exists; their arrival is handled once viewDidLoad
// makes this controller the model's delegate.
WebArticleRootViewController::WebArticleRootViewController(const Value& moduleDefines)
    : _moduleDefines(moduleDefines),
      _moduleTitle(moduleDefines["moduleTitle"].string()),
      _linkPolicy(WebArticleLinkPolicy::Hosts::fromDeployment()) {
    setTitle(localizedString("News"));
    _articleCategoriesModel = std::make_shared<ArticleCategoriesModel>();
    _articleCategoriesModel->setURLString(categoriesAddress());
    _articleCategoriesModel->getData();
    _showCategoryChooser = false;
    createViews();
}

WebArticleRootViewController::~WebArticleRootViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    // The web view's delegate is cleared only if it still points at this controller.
    if (_theWebView && _theWebView->delegate().get() == static_cast<WebViewDelegate*>(this)) {
        _theWebView->setDelegate(nullptr);
    }
}

std::string WebArticleRootViewController::categoriesAddress() {
    return "http://" + hostOf("publishing") + "/dyn-Vela/do/iphone?item=n&type=a";
}

void WebArticleRootViewController::createViews() {
    double height = webViewHeight;
    // Screens at least 568 points high get the extra height.
    if (Screen::mainScreen()->bounds().height() >= 568) {
        height += tallScreenExtra;
    }
    _categoryPickerScrollView = std::make_shared<ScrollView>(Rect(0, 0, 320, stripHeight));
    _categoryPickerScrollView->setBackgroundColor(Color::blackColor());
    _theWebView = std::make_shared<WebView>(Rect(0, stripHeight, 320, height));
    _theWebView->setHidden(true);
    _grayView = std::make_shared<View>(Rect(0, stripHeight, 320, height));
    _grayView->setBackgroundColor(Color::grayColor());
    _grayView->setAlpha(0.5);
    _grayView->setHidden(true);
    _activityIndicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    // Places the 25-point indicator about half its size above the middle of the web view's area.
    _activityIndicator->setFrame(Rect(147, stripHeight + height / 2 - 13, 25, 25));
    _categoryPickerView = std::make_shared<PickerView>(pickerFrame);
    _categoryPickerView->setShowsSelectionIndicator(true);
}

// MARK: - The view

void WebArticleRootViewController::viewDidLoad() {
    VelaBaseViewController::viewDidLoad();
    auto self = sharedAs<WebArticleRootViewController>();
    view()->addSubview(_categoryPickerScrollView);
    view()->addSubview(_theWebView);
    view()->addSubview(_grayView);
    view()->addSubview(_activityIndicator);
    // The stored-page keeper, not this controller, is set as the web view's delegate.
    _storedPages = StoredPageKeeper::keeping(self);
    _theWebView->setDelegate(_storedPages);
    _articleCategoriesModel->setDelegate(self);
    // A return to active reloads the page and asks again for categories that a launch without the
    // network missed.
    _returnToActive = ReturnToActiveObserver::observe(bindWeak(self, &WebArticleRootViewController::reloadWebView));

    prepareTitleLabel();
    if (_showCategoryChooser) {
        navigationItem()->setRightBarButtonItem(
            std::make_shared<BarButtonItem>(localizedString("Categories"), BarButtonItem::Style::Bordered,
                                            TargetAction(self, &WebArticleRootViewController::showPickerView)));
    }
    // _rootURL is requested before the web view is shown.
    loadAddress(_rootURL);
    _theWebView->setHidden(false);
    preparePickerSheet();
    preparePullToRefresh();
    // Categories that arrived before the model's delegate was set are laid out here.
    if (!_articleCategoriesModel->getCategories().empty()) {
        articleCategoriesDataReady();
    }
}

void WebArticleRootViewController::prepareTitleLabel() {
    _titleLabel = std::make_shared<Label>(Rect(0, 0, 200, 44));
    _titleLabel->setBackgroundColor(Color::clearColor());
    _titleLabel->setFont(Font::boldSystemFontOfSize(20));
    _titleLabel->setTextColor(Color::whiteColor());
    _titleLabel->setShadowColor(Color(0, 0, 0, 0.5));
    _titleLabel->setTextAlignment(TextAlignment::Center);
    _titleLabel->setText(title());
    navigationItem()->setTitleView(_titleLabel);
}

void WebArticleRootViewController::setTitleText(const std::string& text) {
    _titleLabel->setText(text);
    // Resizes the title view to fit the new text.
    _titleLabel->sizeToFit();
}

void WebArticleRootViewController::preparePickerSheet() {
    auto self = sharedAs<WebArticleRootViewController>();
    _actionSheet = std::make_shared<ActionSheet>("", nullptr, "", "");
    _actionSheet->setActionSheetStyle(ActionSheet::Style::BlackOpaque);
    _actionSheet->setAutoresizingMask(flexibleWidth);
    _categoryPickerView->setDataSource(self);
    _categoryPickerView->setDelegate(self);
    _actionSheet->addSubview(_categoryPickerView);
    _doneControl = std::make_shared<SegmentedControl>(std::vector<std::string>{localizedString("Done")});
    _doneControl->setMomentary(true);
    _doneControl->setFrame(doneFrame);
    _doneControl->setSegmentedControlStyle(SegmentedControl::Style::Bar);
    _doneControl->setTintColor(Color::blackColor());
    _doneControl->addTarget(TargetAction(self, &WebArticleRootViewController::closePickerView),
                            ControlEvents::ValueChanged);
    _actionSheet->addSubview(_doneControl);
}

void WebArticleRootViewController::preparePullToRefresh() {
    _currentScrollView = _theWebView->scrollView();
    // This controller receives the drags that start a pull reload.
    _currentScrollView->setDelegate(sharedAs<WebArticleRootViewController>());
    _tableWithRefreshView = std::make_shared<TableWithRefreshView>(Rect(0, 0, 0, 0));
    _tableWithRefreshView->setBackgroundColor(Color::whiteColor());
    _tableWithRefreshView->setStatus(1);
    _currentScrollView->addSubview(_tableWithRefreshView);
}

// MARK: - Categories

void WebArticleRootViewController::articleCategoriesDataReady() {
    _articleCategories = _articleCategoriesModel->getCategories();
    _categoryPickerView->reloadAllComponents();
    // Old buttons are removed first, so a second arrival does not stack two strips.
    for (const auto& old : _articleCategoryViews) {
        old->removeFromSuperview();
    }
    _articleCategoryViews.clear();
    auto self = sharedAs<WebArticleRootViewController>();
    double x = 0;
    for (std::size_t row = 0; row < _articleCategories.size(); ++row) {
        double width = ArticleCategoryView::titleWidth(_articleCategories[row].title);
        auto category = std::make_shared<ArticleCategoryView>(
            Rect(x, 0, width + ArticleCategoryView::padding, ArticleCategoryView::height));
        category->awakeFromNib();
        category->setTitle(_articleCategories[row].title);
        category->setDelegate(self);
        category->setRow(static_cast<int>(row));
        // Row 0, the front page, starts as the chosen one.
        category->setChosen(row == 0);
        _categoryPickerScrollView->addSubview(category);
        _articleCategoryViews.push_back(category);
        // Buttons are laid out left to right. Widths 40 and 60 with padding p put the second
        // button at 40+p and make the content 100+2p wide.
        x += width + ArticleCategoryView::padding;
    }
    _categoryPickerScrollView->setContentSize(Size{x, stripHeight});
}

std::string WebArticleRootViewController::addressForCategory(const std::string& categoryAddress) const {
    if (startsWith(categoryAddress, "http://" + hostOf("api") + "/") ||
        startsWith(categoryAddress, "http://" + hostOf("mainWeb") + "/rss")) {
        return stringWithFormat("http://" + hostOf("mobileWeb") + "/webview/rss/?url=%@", {categoryAddress});
    }
    return categoryAddress;
}

void WebArticleRootViewController::loadCategoryForRow(int row) {
    // Row 0 is the front page, also before the category list has come.
    if (row < 0 || (row > 0 && row >= static_cast<int>(_articleCategories.size()))) {
        return;
    }
    if (row == 0) {
        loadAddress(_rootURL);
        setTitleText(localizedString("News"));
    } else {
        const ArticleCategory& category = _articleCategories[static_cast<std::size_t>(row)];
        loadAddress(addressForCategory(category.URLString));
        setTitleText(category.title);
    }
    // Marks only the button of the row that was loaded.
    for (const auto& category : _articleCategoryViews) {
        category->setChosen(category->row() == row);
    }
}

void WebArticleRootViewController::showPickerView() {
    // view() makes sure viewDidLoad has run, so the sheet and its picker exist.
    view();
    auto window = Application::sharedApplication()->keyWindow();
    _actionSheet->showInView(window ? std::static_pointer_cast<View>(window) : view());
    // The frame is set after showInView.
    _actionSheet->setFrame(sheetFrame);
}

void WebArticleRootViewController::closePickerView() {
    if (_actionSheet->isVisible()) {
        _actionSheet->dismissWithClickedButtonIndex(0, true);
    }
}

int WebArticleRootViewController::numberOfComponentsInPickerView(PickerView&) { return 1; }

int WebArticleRootViewController::numberOfRowsInComponent(PickerView&, int) {
    return static_cast<int>(_articleCategories.size());
}

std::string WebArticleRootViewController::titleForRow(PickerView&, int row, int) {
    if (row < 0 || row >= static_cast<int>(_articleCategories.size())) {
        return {};
    }
    return localizedString(_articleCategories[static_cast<std::size_t>(row)].title);
}

// Unlike loadCategoryForRow, this sends every row past 0 through the mobile web's RSS viewer and
// leaves the strip's chosen button unchanged.
void WebArticleRootViewController::didSelectRow(PickerView& pickerView, int row, int component) {
    if (row < 0 || row >= static_cast<int>(_articleCategories.size())) {
        return;
    }
    const ArticleCategory& category = _articleCategories[static_cast<std::size_t>(row)];
    setTitle(localizedString(category.title));
    setTitleText(title());
    if (row == 0) {
        loadAddress(_rootURL);
    } else {
        loadAddress(stringWithFormat("http://" + hostOf("mobileWeb") + "/webview/rss/?url=%@", {category.URLString}));
    }
}

// MARK: - Navigation from outside

void WebArticleRootViewController::goToStartPage() {
    // view() runs viewDidLoad if needed, so _titleLabel exists for the setTitleText call in
    // loadCategoryForRow.
    view();
    if (_theWebView->URL() != _rootURL) {
        loadAddress(_rootURL);
    }
    _categoryPickerView->selectRow(0, 0, false);
    loadCategoryForRow(0);
    // setTitle changes the controller's title, not the label text set just above.
    setTitle(localizedString(_moduleTitle));
    _categoryPickerScrollView->setContentOffset(Point{0, 0}, true);
}

void WebArticleRootViewController::goToURL(const std::string& url) { pushArticle(url, false, std::nullopt); }

void WebArticleRootViewController::goToArticleId(const std::string& articleId) {
    goToURL(stringWithFormat("http://" + hostOf("mobileWeb") + "/a/%@?wf=iphoneApp", {articleId}));
}

void WebArticleRootViewController::setNavigationURL(const std::string& url) {
    auto navigation = navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // With the root on top, a non-empty address pushes a new article screen. With an article
    // screen on top, that screen loads the address itself, empty or not. Any other top screen
    // ignores the call.
    if (top.get() == this && !url.empty()) {
        pushArticle(url, false, std::nullopt);
    } else if (auto article = std::dynamic_pointer_cast<WebArticleViewController>(top)) {
        article->theWebView()->loadRequest(URLRequest(url));
    }
}

void WebArticleRootViewController::pushArticle(const std::string& address, bool withParent,
                                               const std::optional<std::string>& categoryName) {
    auto article = std::make_shared<WebArticleViewController>(address);
    // Only pushes that come from the front page's own navigation get a parent link.
    if (withParent) {
        article->setParent(sharedAs<WebArticleRootViewController>());
    }
    if (categoryName) {
        article->setCategoryName(*categoryName);
    }
    // Without a navigation controller, the new screen is dropped.
    if (auto navigation = navigationController()) {
        navigation->pushViewController(article, true);
    }
}

bool WebArticleRootViewController::articleScreenOnTop() const {
    auto navigation = navigationController();
    // True only when the top screen is an article screen.
    return navigation && std::dynamic_pointer_cast<WebArticleViewController>(navigation->topViewController());
}

// MARK: - Loading

void WebArticleRootViewController::loadAddress(const std::string& address) {
    _theWebView->loadRequest(URLRequest(address));
}

void WebArticleRootViewController::reloadWebView() {
    askForMissingCategories();
    _theWebView->reload();
}

// A launch without the network leaves the category bar empty: every reload
// of the page asks for the categories again until they have come.
void WebArticleRootViewController::askForMissingCategories() {
    // Asks again only while the list is still empty.
    if (_articleCategoriesModel && _articleCategoriesModel->getCategories().empty()) {
        _articleCategoriesModel->getData();
    }
}

void WebArticleRootViewController::startLoading() {
    // Set first, so another drag during the reload does not start a second one.
    _isReloading = true;
    View::animateWithDuration(0.3, [this] {
        EdgeInsets inset = _currentScrollView->contentInset();
        // The top inset, equal to pullDistance, keeps the pull header in view while the page
        // reloads.
        inset.top = pullDistance;
        _currentScrollView->setContentInset(inset);
        _tableWithRefreshView->statusLabel()->setText(localizedString("Table is refreshing..."));
        _tableWithRefreshView->activityView()->startAnimating();
    });
    askForMissingCategories();
    _theWebView->reload();
}

bool WebArticleRootViewController::shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                              WebViewNavigationType navigationType) {
    auto decision = _linkPolicy.decideForRoot(request.URL(), navigationType, articleScreenOnTop());
    using Action = WebArticleLinkPolicy::RootAction;
    // Every action except Load refuses the web view's own load, and the controller pushes or loads
    // instead. An address loaded here passes through this check again.
    switch (decision.action) {
        case Action::Refuse:
            return false;
        case Action::PushArticleWithParent:
            pushArticle(decision.address, true, decision.categoryName);
            return false;
        case Action::LoadApplicationForm:
            loadAddress(decision.address);
            return false;
        case Action::PushArticleWithoutParent:
            pushArticle(decision.address, false, std::nullopt);
            return false;
        case Action::Load:
            break;
    }
    // The overlay and spinner stay until webViewDidFinishLoad runs or a load fails with anything
    // other than cancellation.
    _activityIndicator->startAnimating();
    _grayView->setHidden(false);
    ArticleScreenSupport::trackPageview(stringWithFormat("/webview/%@", {withoutHTTP(request.URL())}));
    return true;
}

void WebArticleRootViewController::webViewDidFinishLoad(WebView& webView) {
    _activityIndicator->stopAnimating();
    _grayView->setHidden(true);
    if (_isReloading) {
        endPullReload();
    }
}

// A page that cannot be loaded must not leave the screen greyed out or the
// pull header spinning; a load that gave way to the next one ends here too,
// and that one keeps its display.
void WebArticleRootViewController::didFailLoadWithError(WebView& webView, const Error& error) {
    if (error.domain() == URLError::errorDomain && error.code() == URLError::Cancelled) {
        return;
    }
    webViewDidFinishLoad(webView);
}

void WebArticleRootViewController::endPullReload() {
    _isReloading = false;
    DateFormatter formatter;
    // Norwegian Bokmål locale, with short date and time styles.
    formatter.setLocale("nb-NO");
    formatter.setDateStyle(DateFormatter::Style::Short);
    formatter.setTimeStyle(DateFormatter::Style::Short);
    std::string refreshed = stringWithFormat(
        "%@: %@", {localizedString("Last Refreshed"), formatter.stringFromDate(Clock::now())});
    View::animateWithDuration(0.3, [this, refreshed] {
        EdgeInsets inset = _currentScrollView->contentInset();
        inset.top = 0;
        _currentScrollView->setContentInset(inset);
        _tableWithRefreshView->statusLabel()->setText(localizedString("Pull down to refresh"));
        _tableWithRefreshView->activityView()->stopAnimating();
        _tableWithRefreshView->lastUpdatedLabel()->setText(refreshed);
    });
}

void WebArticleRootViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    // contentOffset.y is negative while the view is pulled past the top. The reload starts only if
    // the drag ends at least pullDistance down and no reload is running.
    if (scrollView.contentOffset().y <= -pullDistance && !_isReloading) {
        startLoading();
    }
}

// MARK: - Bridge

std::string WebArticleRootViewController::evaluate(const std::string& script) {
    view();
    // view() comes first, so the root page has been requested before the script runs.
    return _theWebView->stringByEvaluatingJavaScriptFromString(script);
}

std::string WebArticleRootViewController::getPrev(const std::string& articleId) {
    // The id is inserted as is, without quotes: "123" gives "getPrev(123)".
    return evaluate(stringWithFormat("getPrev(%@)", {articleId}));
}
std::string WebArticleRootViewController::getNext(const std::string& articleId) {
    return evaluate(stringWithFormat("getNext(%@)", {articleId}));
}
std::string WebArticleRootViewController::getURL(const std::string& articleId) {
    return evaluate(stringWithFormat("getURL(%@)", {articleId}));
}
std::string WebArticleRootViewController::getTitle(const std::string& articleId) {
    return evaluate(stringWithFormat("getTitle(%@)", {articleId}));
}
std::string WebArticleRootViewController::getImage(const std::string& articleId) {
    return evaluate(stringWithFormat("getImage(%@)", {articleId}));
}
std::string WebArticleRootViewController::getPosition(const std::string& articleId) {
    return evaluate(stringWithFormat("getPosition(%@)", {articleId}));
}
std::string WebArticleRootViewController::getCount() { return evaluate("getCount()"); }
