#pragma once

#include <memory>
#include <string>

#include "screens/VelaBaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/WebViewDelegate.h"
#include "shareModule/ShareViewControllerDelegate.h"

namespace platform {
class BarButtonItem;
class Toolbar;
class WebView;
}  // namespace platform
class ShareViewController;

class StoredPageKeeper;

// The broadcaster's mobile weather pages in a web view. The Weather tab's root
// (made without the toolbar) loads its address each time it comes into view:
// "weather" → "rootURL", or the address last set with setURL (the weather
// header's page). Once its page has finished loading, a link the reader
// follows opens in a new pushed screen, which has the sharing object's
// back/forward toolbar and follows every link in place. The refresh button
// reloads in place.
//
// Main thread only; lives in a shared_ptr.
class WeatherViewController : public VelaBaseViewController,
                              public platform::WebViewDelegate,
                              public ShareViewControllerDelegate {
public:
    static constexpr double webViewWidth = 320;
    static constexpr double webViewHeight = 372;
    static constexpr double tallScreenExtra = 88;
    static constexpr double tallScreenHeight = 568;

    // initWithDictionary:changeToolBar: — the weather start page.
    WeatherViewController(const platform::Value& defines, bool changeToolBar);
    // initWithDictionary:changeToolBar:openUrl:
    WeatherViewController(const platform::Value& defines, bool changeToolBar, const std::string& url);
    ~WeatherViewController() override;

    const platform::Value& defines() const { return _defines; }
    bool changeToolBar() const { return _changeToolBar; }
    const std::string& url() const { return _url; }
    // Shown the next time the screen comes into view.
    void setURL(const std::string& url) { _url = url; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void updateWebView();
    void goBack() override;
    void goForward() override;
    void closeModalWindow();

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    const std::shared_ptr<platform::WebView>& webView() const { return _webView; }
    const std::shared_ptr<platform::Toolbar>& toolbar() const { return _toolbar; }
    bool openUrlInNewWindow() const { return _openUrlInNewWindow; }
    bool firstLoadDidFinish() const { return _firstLoadDidFinish; }
    bool isRefreshing() const { return _isRefreshing; }

private:
    void create();
    void takeSharingToolbar();
    void updateToolbar();

    platform::Value _defines;
    bool _changeToolBar;
    std::string _url;
    std::shared_ptr<platform::WebView> _webView;
    std::shared_ptr<ShareViewController> _shareViewController;
    std::shared_ptr<platform::Toolbar> _toolbar;
    std::shared_ptr<platform::BarButtonItem> _backButton;
    std::shared_ptr<platform::BarButtonItem> _forwardButton;
    bool _openUrlInNewWindow = false;
    bool _firstLoadDidFinish = false;
    bool _isRefreshing = false;
    std::shared_ptr<StoredPageKeeper> _storedPages;  // the web view's delegate, in front of this screen
};
