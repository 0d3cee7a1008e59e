#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegate.h"
#include "social/FBDialogDelegate.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
class WebView;
}  // namespace platform

class Facebook;

// A Facebook dialog over the whole window: a blue title bar with "Facebook"
// and a close button, and a web view on the dialog's page. The page ends the
// dialog by going to the address "fbconnect://success" (with "post_id" when
// it completed, "error_code" and "error_msg" when it failed, neither when the
// reader cancelled); the dialog then closes and tells its delegate. An
// error 190 (the session is no longer valid) also ends the client's session.
class FBDialog : public platform::View, public platform::WebViewDelegate {
public:
    static constexpr const char* redirectURL = "fbconnect://success";
    static constexpr const char* errorDomain = "facebookErrDomain";
    static constexpr double titleBarHeight = 30;

    FBDialog(std::string URL, std::weak_ptr<FBDialogDelegate> delegate, std::weak_ptr<Facebook> session = {});
    ~FBDialog() override;

    const std::string& URL() const { return _URL; }
    const std::shared_ptr<platform::WebView>& webView() const { return _webView; }
    const std::shared_ptr<platform::Button>& closeButton() const { return _closeButton; }
    bool isShown() const { return static_cast<bool>(superview()); }

    // Over the key window (the window keeps it while it shows).
    void show();
    void dismiss();
    // The close button.
    void cancel();

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    std::string kindName() const override { return "Facebook dialog"; }

protected:
    // Whether an address is the dialog's way back to the application.
    virtual bool isCallback(const std::string& URL) const;
    virtual void callbackArrived(const std::string& URL);
    virtual void dialogCancelled();

    std::shared_ptr<FBDialogDelegate> delegate() const { return _delegate.lock(); }
    std::shared_ptr<Facebook> session() const { return _session.lock(); }

private:
    void build();

    std::string _URL;
    std::weak_ptr<FBDialogDelegate> _delegate;
    std::weak_ptr<Facebook> _session;
    std::shared_ptr<platform::Label> _title;
    std::shared_ptr<platform::Button> _closeButton;
    std::shared_ptr<platform::WebView> _webView;
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    bool _ended = false;
};
