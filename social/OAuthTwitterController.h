#pragma once

#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/WebViewDelegate.h"
#include "social/OAuthTwitterControllerDelegate.h"

namespace platform {
class ActivityIndicatorView;
class WebView;
}  // namespace platform

class TwitterEngine;

// The Twitter sign-in screen, presented modally: a web view on the service's
// authorisation page for the client's request token, under a bar titled
// "Twitter" with "Cancel". When the page sends the reader back to the client's
// callback address, the screen trades the verifier for the access token (the
// client then keeps it through its delegate), tells its delegate and closes.
class OAuthTwitterController : public platform::NavigationController, public platform::WebViewDelegate {
public:
    // The sign-in screen for the client, or none when the client is authorised already.
    static std::shared_ptr<OAuthTwitterController> controllerToEnterCredentialsWithTwitterEngine(
        const std::shared_ptr<TwitterEngine>& engine, const std::weak_ptr<OAuthTwitterControllerDelegate>& delegate);

    OAuthTwitterController(std::shared_ptr<TwitterEngine> engine,
                           std::weak_ptr<OAuthTwitterControllerDelegate> delegate);

    const std::shared_ptr<TwitterEngine>& engine() const { return _engine; }
    const std::shared_ptr<platform::WebView>& webView() const { return _webView; }

    void cancel();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

private:
    void loadSignInPage();
    void callbackArrived(const std::string& URL);
    void finish(bool authorized);
    void close();

    std::shared_ptr<TwitterEngine> _engine;
    std::weak_ptr<OAuthTwitterControllerDelegate> _delegate;
    std::shared_ptr<platform::WebView> _webView;
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    bool _pageRequested = false;
    bool _ended = false;
};
