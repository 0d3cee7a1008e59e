#include "Classes/services/AboutViewController.h"

#include "Classes/offline/StoredPageKeeper.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/URLRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

using namespace platform;

namespace {

void setNetworkActivityIndicatorVisible(bool visible) {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

AboutViewController::AboutViewController(const Value& defines)
    : _defines(defines), _url(defines["about"]["rootURL"].string()) {
    setTitle(localizedString("About"));
}

AboutViewController::~AboutViewController() {
    if (_webView && _webView->delegate().get() == static_cast<WebViewDelegate*>(this)) {
        _webView->setDelegate(nullptr);
    }
}

void AboutViewController::viewDidLoad() {
    VelaBaseViewController::viewDidLoad();
    double height = webViewHeight;
    if (Screen::mainScreen()->bounds().height() == tallScreenHeight) {
        height += tallScreenExtra;
    }
    _webView = std::make_shared<WebView>(Rect(0, 0, webViewWidth, height));
    _webView->setDataDetectorTypes(WebView::DataDetectorTypeNone);
    _storedPages = StoredPageKeeper::keeping(sharedAs<AboutViewController>());
    _webView->setDelegate(_storedPages);
    view()->addSubview(_webView);
}

void AboutViewController::viewWillAppear(bool animated) {
    VelaBaseViewController::viewWillAppear(animated);
    _webView->loadRequest(URLRequest(_url));
}

void AboutViewController::webViewDidStartLoad(WebView&) { setNetworkActivityIndicatorVisible(true); }

void AboutViewController::webViewDidFinishLoad(WebView&) { setNetworkActivityIndicatorVisible(false); }

void AboutViewController::didFailLoadWithError(WebView&, const Error&) { setNetworkActivityIndicatorVisible(false); }
