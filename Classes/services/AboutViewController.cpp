/*
 * Shows the about page in a web view and, after each load or failed load, writes the bundle's
 * version into the page by running a script. viewDidLoad builds the web view and puts a
 * stored-page keeper in front of it as its delegate, viewWillAppear requests the URL each time,
 * and the load callbacks switch the network indicator and call showVersion.
 */
#include "Classes/services/AboutViewController.h"

#include "Classes/offline/StoredPageKeeper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URLRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

using namespace platform;

namespace {

void setNetworkActivityIndicatorVisible(bool visible) {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

// A JavaScript string literal holding `text`.
std::string javaScriptString(const std::string& text) {
    std::string literal = "\"";
    for (char c : text) {
        // Quotes and backslashes get a backslash and control characters become spaces, so the
        // literal stays on one line; other bytes pass through unchanged, e.g. a"b becomes "a\"b".
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            literal += ' ';
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

}  // namespace

AboutViewController::AboutViewController(const Value& defines)
    : _defines(defines), _url(defines["about"]["rootURL"].string()) {
    setTitle(localizedString("About"));
}

AboutViewController::~AboutViewController() {
    // Clears the web view's delegate only when it is this screen; any other delegate, such as the
    // stored-page keeper, stays in place.
    if (_webView && _webView->delegate().get() == static_cast<WebViewDelegate*>(this)) {
        _webView->setDelegate(nullptr);
    }
}

void AboutViewController::viewDidLoad() {
    VelaBaseViewController::viewDidLoad();
    double height = webViewHeight;
    // On a 568-point-tall screen the web view grows from 368 to 368 + 88 = 456 points.
    if (Screen::mainScreen()->bounds().height() == tallScreenHeight) {
        height += tallScreenExtra;
    }
    _webView = std::make_shared<WebView>(Rect(0, 0, webViewWidth, height));
    _webView->setDataDetectorTypes(WebView::DataDetectorTypeNone);
    // The keeper, not this screen, becomes the web view's delegate, and _storedPages holds it for
    // as long as the screen lives.
    _storedPages = StoredPageKeeper::keeping(sharedAs<AboutViewController>());
    _webView->setDelegate(_storedPages);
    view()->addSubview(_webView);
}

void AboutViewController::viewWillAppear(bool animated) {
    VelaBaseViewController::viewWillAppear(animated);
    _webView->loadRequest(URLRequest(_url));
}

void AboutViewController::webViewDidStartLoad(WebView&) { setNetworkActivityIndicatorVisible(true); }

void AboutViewController::webViewDidFinishLoad(WebView& webView) {
    setNetworkActivityIndicatorVisible(false);
    showVersion(webView);
}

// The stored copy is up by now, when there is one.
void AboutViewController::didFailLoadWithError(WebView& webView, const Error&) {
    setNetworkActivityIndicatorVisible(false);
    showVersion(webView);
}

std::string AboutViewController::versionText() {
    std::string path = Bundle::mainBundle()->pathForResource("Info", "plist");
    // Without an Info plist the version is empty, and the text is the localized format with
    // nothing filled in.
    std::string version = path.empty() ? std::string() : PropertyList::readFile(path).value["CFBundleVersion"].string();
    return stringWithFormat(localizedString("Version %@"), {version});
}

void AboutViewController::showVersion(WebView& webView) {
    // The script does nothing when the page has no element with that id; the id and the version
    // both go in as escaped string literals.
    webView.stringByEvaluatingJavaScriptFromString(
        "(function () { var element = document.getElementById(" + javaScriptString(versionElementId) +
        "); if (element) { element.textContent = " + javaScriptString(versionText()) + "; } })();");
}
