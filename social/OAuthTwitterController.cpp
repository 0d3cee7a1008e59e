/*
 * A modal Twitter sign-in screen: a navigation controller whose one screen holds a web view and a
 * spinner. On first appearance it waits for the engine's request token, loads the authorize page
 * and intercepts navigation to the callback address; the callback's oauth_verifier is exchanged
 * for an access token, and finish or cancel report to the delegate. The _ended flag lets only the
 * first of finish or cancel take effect, and asynchronous results hold the controller only weakly,
 * so one already closed is neither kept alive nor acted on.
 */
#include "social/OAuthTwitterController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLResponse.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WebView.h"
#include "social/FormEncoding.h"
#include "social/OAuthSignature.h"
#include "social/TwitterEngine.h"
#include "platform/foundation/WeakBind.h"

using namespace platform;

namespace {

// Matches only the callback address's scheme and its ':', so any address of that scheme counts,
// whatever follows.
bool isCallback(const std::string& URL) {
    std::string scheme =
        std::string(TwitterEngine::callbackURL).substr(0, std::string(TwitterEngine::callbackURL).find(':') + 1);
    return URL.rfind(scheme, 0) == 0;
}

}  // namespace

std::shared_ptr<OAuthTwitterController> OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(
    const std::shared_ptr<TwitterEngine>& engine, const std::weak_ptr<OAuthTwitterControllerDelegate>& delegate) {
    // No controller without an engine or when it is already authorized; callers must handle null.
    if (!engine || engine->isAuthorized()) {
        return nullptr;
    }
    return std::make_shared<OAuthTwitterController>(engine, delegate);
}

OAuthTwitterController::OAuthTwitterController(std::shared_ptr<TwitterEngine> engine,
                                               std::weak_ptr<OAuthTwitterControllerDelegate> delegate)
    : NavigationController(std::make_shared<ViewController>()),
      _engine(std::move(engine)),
      _delegate(std::move(delegate)) {}

void OAuthTwitterController::viewDidLoad() {
    NavigationController::viewDidLoad();
    auto screen = viewControllers().front();
    screen->setTitle(localizedString("Twitter"));
    auto self = sharedAs<OAuthTwitterController>();
    screen->navigationItem()->setLeftBarButtonItem(
        std::make_shared<BarButtonItem>(localizedString("Cancel"), BarButtonItem::Style::Bordered,
                                        TargetAction(self, &OAuthTwitterController::cancel)));
    auto content = screen->view();
    _webView = std::make_shared<WebView>(content->bounds());
    _webView->setScalesPageToFit(true);
    _webView->setDelegate(self);
    content->addSubview(_webView);
    _spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    // Centered in the content's bounds: 320×460 gives (160, 230).
    _spinner->setCenter(Point{content->bounds().width() / 2, content->bounds().height() / 2});
    content->addSubview(_spinner);
}

void OAuthTwitterController::viewDidAppear(bool animated) {
    NavigationController::viewDidAppear(animated);
    // viewDidAppear can run more than once; the flag keeps the token wait and the page load to
    // one.
    if (_pageRequested) {
        return;
    }
    _pageRequested = true;
    _spinner->startAnimating();
    std::weak_ptr<OAuthTwitterController> weak = sharedAs<OAuthTwitterController>();
    // A result arriving after the controller was released or ended is dropped.
    _engine->whenRequestTokenIsSettled([weak](bool obtained) {
        auto self = weak.lock();
        if (!self || self->_ended) {
            return;
        }
        if (obtained) {
            self->loadSignInPage();
        } else {
            self->finish(false);
        }
    });
}

void OAuthTwitterController::loadSignInPage() { _webView->loadRequest(URLRequest(_engine->authorizeURL())); }

bool OAuthTwitterController::shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType) {
    // Ordinary pages load; the callback is handled here and its load refused.
    if (!isCallback(request.URL())) {
        return true;
    }
    callbackArrived(request.URL());
    return false;
}

// A sign-in page that does not come leaves nothing to sign in on: the
// sign-in has failed, and the delegate tells the reader.
void OAuthTwitterController::webViewDidFinishLoad(WebView& webView) {
    _spinner->stopAnimating();
    const auto& response = webView.response();
    // Only a response with a non-success status counts as failure; a load without a response does
    // not.
    if (response && !URLResponse::isSuccessStatusCode(response->statusCode())) {
        finish(false);
    }
}

void OAuthTwitterController::didFailLoadWithError(WebView&, const Error& error) {
    _spinner->stopAnimating();
    // A cancelled load, such as the one stopLoading in cancel ends, is not a failure; code 102 is
    // treated the same.
    bool interrupted = error.code() == URLError::Cancelled || error.code() == 102;
    if (!interrupted) {
        finish(false);
    }
}

void OAuthTwitterController::callbackArrived(const std::string& URL) {
    if (_ended) {
        return;
    }
    // The verifier is read from the callback address's query.
    auto parameters = OAuthSignature::queryParameters(URL);
    std::string verifier = FormEncoding::value(parameters, "oauth_verifier");
    // No verifier means the reader turned sign-in down.
    if (verifier.empty()) {
        // The reader said no on the service's page.
        cancel();
        return;
    }
    _spinner->startAnimating();
    // finish later receives whether the access token was obtained.
    _engine->requestAccessToken(
        verifier, platform::bindWeak(sharedAs<OAuthTwitterController>(), &OAuthTwitterController::finish));
}

void OAuthTwitterController::finish(bool authorized) {
    if (_ended) {
        return;
    }
    // keep holds the controller alive while the delegate runs, in case the delegate lets go of it.
    auto keep = sharedAs<OAuthTwitterController>();
    // Set before calling out, so a finish or cancel reached again from the delegate returns at
    // once.
    _ended = true;
    _spinner->stopAnimating();
    if (auto delegate = _delegate.lock()) {
        if (authorized) {
            delegate->authenticatedWithUsername(*this, _engine->username());
        } else {
            delegate->OAuthTwitterControllerFailed(*this);
        }
    }
    close();
}

void OAuthTwitterController::cancel() {
    if (_ended) {
        return;
    }
    auto keep = sharedAs<OAuthTwitterController>();
    _ended = true;
    _webView->stopLoading();
    if (auto delegate = _delegate.lock()) {
        delegate->OAuthTwitterControllerCanceled(*this);
    } else {
        close();
    }
}

void OAuthTwitterController::close() {
    // Dismisses only when presented, so close does nothing on a controller shown another way.
    if (presentingViewController()) {
        dismissModalViewControllerAnimated(true);
    }
}
