/*
 * Shows a web page over the whole window, under a title bar with a Cancel button. It watches the
 * web view's navigations for the callback address and turns that address, a cancel, or a failed
 * load into the dialog's ending and a report to the delegate. The _ended flag guards each path, so
 * once the dialog has ended, later callbacks do nothing. Subclasses change what counts as a
 * callback, and what a callback or a cancel does, through the protected virtuals. Each ending path
 * holds a strong reference to the dialog before dismiss takes it off the window that kept it.
 */
#include "social/FBDialog.h"

#include <cstdlib>

#include "platform/foundation/Localization.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLResponse.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "social/Facebook.h"
#include "social/FormEncoding.h"
#include "social/OAuthSignature.h"

using namespace platform;

namespace {

const Color facebookBlue(0x3b / 255.0, 0x59 / 255.0, 0x98 / 255.0);

}  // namespace

FBDialog::FBDialog(std::string URL, std::weak_ptr<FBDialogDelegate> delegate, std::weak_ptr<Facebook> session)
    : View(Screen::mainScreen()->bounds()),
      _URL(std::move(URL)),
      _delegate(std::move(delegate)),
      _session(std::move(session)) {
    setBackgroundColor(Color::whiteColor());
}

FBDialog::~FBDialog() {
    // Detaches from the web view so that it cannot call a delegate that is being destroyed.
    if (_webView) {
        _webView->setDelegate(nullptr);
    }
}

void FBDialog::build() {
    // Runs once: a set web view marks the build as done, so calling show again does not stack
    // views.
    if (_webView) {
        return;
    }
    double width = frame().width();
    auto bar = std::make_shared<View>(Rect(0, 0, width, titleBarHeight));
    bar->setBackgroundColor(facebookBlue);
    // At a width of 320 points, the title spans x 10 to 240 and the close button x 245 to 315.
    _title = std::make_shared<Label>(Rect(10, 0, width - 90, titleBarHeight));
    _title->setText("Facebook");
    _title->setFont(Font::boldSystemFontOfSize(14));
    _title->setTextColor(Color::whiteColor());
    _title->setBackgroundColor(Color::clearColor());
    bar->addSubview(_title);
    _closeButton = Button::buttonWithType(Button::Type::Custom);
    _closeButton->setFrame(Rect(width - 75, 0, 70, titleBarHeight));
    _closeButton->setTitle(localizedString("Cancel"), ControlState::Normal);
    _closeButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    _closeButton->addTarget(TargetAction(sharedAs<FBDialog>(), &FBDialog::cancel), ControlEvents::TouchUpInside);
    bar->addSubview(_closeButton);
    addSubview(bar);

    _webView = std::make_shared<WebView>(Rect(0, titleBarHeight, width, frame().height() - titleBarHeight));
    _webView->setDelegate(sharedAs<FBDialog>());
    addSubview(_webView);
    _spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    _spinner->setCenter(Point{width / 2, frame().height() / 2});
    addSubview(_spinner);
}

void FBDialog::show() {
    build();
    auto window = Application::sharedApplication()->keyWindow();
    // Without a key window, the dialog is built but neither shown nor reported to the delegate.
    if (!window) {
        return;
    }
    // Resized from the screen bounds given at construction to the window's bounds.
    setFrame(window->bounds());
    window->addSubview(sharedAs<View>());
    _spinner->startAnimating();
    _webView->loadRequest(URLRequest(_URL));
}

void FBDialog::dismiss() {
    // Removing the dialog from the window may drop its last owner; this local reference keeps it
    // alive until dismiss returns.
    auto keep = sharedAs<FBDialog>();
    // Set first, so that load callbacks arriving after this point are ignored.
    _ended = true;
    if (_webView) {
        _webView->stopLoading();
    }
    removeFromSuperview();
}

void FBDialog::cancel() {
    // A second tap, or a tap after the page has ended the dialog, does nothing.
    if (_ended) {
        return;
    }
    auto keep = sharedAs<FBDialog>();
    dismiss();
    // Reported after dismiss, so the delegate sees the dialog already off screen.
    dialogCancelled();
}

void FBDialog::dialogCancelled() {
    if (auto listener = delegate()) {
        listener->dialogDidNotComplete(*this);
    }
}

bool FBDialog::isCallback(const std::string& URL) const { return URL.rfind("fbconnect:", 0) == 0; }

bool FBDialog::shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType) {
    if (!isCallback(request.URL())) {
        return true;
    }
    // Callback navigations are refused even after the dialog has ended, so the web view never
    // tries to load that address.
    if (!_ended) {
        auto keep = sharedAs<FBDialog>();
        callbackArrived(request.URL());
    }
    return false;
}

void FBDialog::callbackArrived(const std::string& URL) {
    auto keep = sharedAs<FBDialog>();
    auto parameters = OAuthSignature::queryParameters(URL);
    std::string postId = FormEncoding::value(parameters, "post_id");
    std::string errorCode = FormEncoding::value(parameters, "error_code");
    dismiss();
    auto listener = delegate();
    if (!errorCode.empty()) {
        // atoi gives 0 for a non-numeric code, which still counts as an error because the text was
        // not empty.
        int code = std::atoi(errorCode.c_str());
        Error error(errorDomain, code, FormEncoding::value(parameters, "error_msg"));
        if (code == Facebook::invalidSessionErrorCode) {
            if (auto client = session()) {
                client->invalidateSession();
            }
        }
        if (listener) {
            listener->didFailWithError(*this, error);
        }
        return;
    }
    // Without a listener, the dialog still closes and an error still ends the session, but nothing
    // else happens.
    if (!listener) {
        return;
    }
    // Completion is reported in two calls, the one with the address first. Without a post_id, the
    // reader is taken to have cancelled.
    if (!postId.empty()) {
        listener->dialogCompleteWithUrl(*this, URL);
        listener->dialogDidComplete(*this);
    } else {
        listener->dialogDidNotCompleteWithUrl(*this, URL);
        listener->dialogDidNotComplete(*this);
    }
}

// An error page in place of the dialog's page (the service failed on the
// post) ends the dialog as a failed load does: it never closes as after a post.
void FBDialog::webViewDidFinishLoad(WebView& webView) {
    _spinner->stopAnimating();
    const auto& response = webView.response();
    // No response (a page not loaded over HTTP) or a success status is an ordinary load. A status
    // such as 500 becomes a bad-server-response error carrying the page's address and takes the
    // same path as a failed load.
    if (_ended || !response || URLResponse::isSuccessStatusCode(response->statusCode())) {
        return;
    }
    didFailLoadWithError(webView, Error::fromURLError(URLError(URLError::BadServerResponse, webView.URL())));
}

void FBDialog::didFailLoadWithError(WebView&, const Error& error) {
    _spinner->stopAnimating();
    // A navigation the dialog itself refused (its callback) is no failure.
    if (_ended || error.code() == 102 || error.code() == -999) {
        return;
    }
    auto keep = sharedAs<FBDialog>();
    dismiss();
    if (auto listener = delegate()) {
        listener->didFailWithError(*this, error);
    }
}
