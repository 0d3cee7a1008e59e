/*
 * Shows weather web pages and turns link taps on a root screen into new pushed screens.
 * Construction builds a web view sized to the screen and, for pushed screens only, takes the
 * sharing object's toolbar and buttons. viewDidLoad places the views and puts the stored-page
 * keeper in front as the web view's delegate. Each viewWillAppear loads the current address again.
 * Three flags decide each request: `_openUrlInNewWindow`, set once at creation;
 * `_firstLoadDidFinish`, set by the first finished load; and `_isRefreshing`, set only while the
 * refresh button's reload runs.
 */
#include "Classes/services/WeatherViewController.h"

#include "Classes/offline/StoredPageKeeper.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "shareModule/ShareViewController.h"

using namespace platform;

namespace {

void setNetworkActivityIndicatorVisible(bool visible) {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

WeatherViewController::WeatherViewController(const Value& defines, bool changeToolBar)
    : WeatherViewController(defines, changeToolBar, defines["weather"]["rootURL"].string()) {}

WeatherViewController::WeatherViewController(const Value& defines, bool changeToolBar, const std::string& url)
    : _defines(defines), _changeToolBar(changeToolBar), _url(url) {
    create();
}

WeatherViewController::~WeatherViewController() {
    // The cast gives the WebViewDelegate base's address within this multiply-derived object, so
    // the comparison works. A delegate set elsewhere, such as the stored-page keeper, is left in
    // place.
    if (_webView && _webView->delegate().get() == static_cast<WebViewDelegate*>(this)) {
        _webView->setDelegate(nullptr);
    }
}

void WeatherViewController::create() {
    _firstLoadDidFinish = false;
    _isRefreshing = false;
    setTitle(localizedString("Weather"));
    _shareViewController = ShareViewController::sharedShareViewController();
    double height = webViewHeight;
    // The comparison is exact: only a screen exactly 568 points tall gets the extra, giving 372 +
    // 88 = 460.
    if (Screen::mainScreen()->bounds().height() == tallScreenHeight) {
        height += tallScreenExtra;
    }
    _webView = std::make_shared<WebView>(Rect(0, 0, webViewWidth, height));
    _webView->setDataDetectorTypes(WebView::DataDetectorTypeNone);
    if (_changeToolBar) {
        takeSharingToolbar();
        setHidesBottomBarWhenPushed(true);
    }
    // A root screen, made without the toolbar, pushes a new screen for each link. A pushed screen,
    // which has the toolbar, follows every link in place.
    _openUrlInNewWindow = !_changeToolBar;
}

// The sharing object makes a new toolbar each time it is asked; this screen
// keeps its own and its buttons, whoever asks for one later.
void WeatherViewController::takeSharingToolbar() {
    _toolbar = _shareViewController->getToolbarWithPageNavigationWithoutSharing();
    _backButton = _shareViewController->leftButton();
    _forwardButton = _shareViewController->rightButton();
    updateToolbar();
}

void WeatherViewController::updateToolbar() {
    if (_backButton) {
        _backButton->setEnabled(_webView->canGoBack());
    }
    if (_forwardButton) {
        _forwardButton->setEnabled(_webView->canGoForward());
    }
}

void WeatherViewController::viewDidLoad() {
    VelaBaseViewController::viewDidLoad();
    view()->addSubview(_webView);
    if (_toolbar) {
        view()->addSubview(_toolbar);
    }
    _storedPages = StoredPageKeeper::keeping(sharedAs<WeatherViewController>());
    _webView->setDelegate(_storedPages);
    // The refresh button calls updateWebView, which reloads in place instead of pushing a screen.
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Refresh,
        TargetAction(sharedAs<WeatherViewController>(), &WeatherViewController::updateWebView)));
}

void WeatherViewController::viewWillAppear(bool animated) {
    VelaBaseViewController::viewWillAppear(animated);
    // The toolbar's buttons reach the screen through the sharing object.
    _shareViewController->setParentVC(sharedAs<ViewController>());
    _shareViewController->setDelegate(sharedAs<WeatherViewController>());
    // The flag is cleared before the load, so the request for `_url` loads in place and is not
    // pushed as a new screen.
    _firstLoadDidFinish = false;
    _webView->loadRequest(URLRequest(_url));
}

void WeatherViewController::updateWebView() {
    // Setting this flag before reload lets the reload's request pass shouldStartLoadWithRequest
    // even after the first load has finished.
    _isRefreshing = true;
    _webView->reload();
}

void WeatherViewController::goBack() {
    if (_webView->canGoBack()) {
        _webView->goBack();
    }
}

void WeatherViewController::goForward() {
    if (_webView->canGoForward()) {
        _webView->goForward();
    }
}

void WeatherViewController::closeModalWindow() { dismissModalViewControllerAnimated(true); }

bool WeatherViewController::shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                       WebViewNavigationType navigationType) {
    // A request loads in place if the screen follows links in place, if its first page has not
    // finished yet, or if a refresh is running. For example, a tap on a root screen whose page has
    // loaded pushes a new screen for that address and cancels the load here.
    if (!_openUrlInNewWindow || !_firstLoadDidFinish || _isRefreshing) {
        return true;
    }
    auto pushed = std::make_shared<WeatherViewController>(_defines, true, request.URL());
    if (auto navigation = navigationController()) {
        navigation->pushViewController(pushed, true);
    }
    // The flag is cleared so that, until a load finishes again, further requests from this web
    // view load in place instead of pushing more screens.
    _firstLoadDidFinish = false;
    return false;
}

void WeatherViewController::webViewDidStartLoad(WebView& webView) { setNetworkActivityIndicatorVisible(true); }

void WeatherViewController::webViewDidFinishLoad(WebView& webView) {
    setNetworkActivityIndicatorVisible(false);
    // The first finished load only sets the flag. Later loads, which are in-place navigation,
    // update the back and forward buttons.
    if (_firstLoadDidFinish) {
        updateToolbar();
    } else {
        _firstLoadDidFinish = true;
    }
    // Clearing the flag after the reload ends means that the next link tap pushes a new screen
    // again.
    _isRefreshing = false;
}

// A page that does not load is not reported; the load has ended all the same.
// When the stored copy (or the page saying it could not be loaded) stands in
// for it, that page is the screen's first page: its links open pushed
// screens as the loaded page's would.
void WeatherViewController::didFailLoadWithError(WebView& webView, const Error& error) {
    setNetworkActivityIndicatorVisible(false);
    _isRefreshing = false;
    if (_storedPages && !_storedPages->replacedAddress().empty()) {
        if (_firstLoadDidFinish) {
            updateToolbar();
        } else {
            _firstLoadDidFinish = true;
        }
    }
}
