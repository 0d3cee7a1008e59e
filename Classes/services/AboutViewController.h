#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/WebViewDelegate.h"
#include "screens/VelaBaseViewController.h"

namespace platform {
class WebView;
}

class StoredPageKeeper;

// The About tab's root: the page about the application ("about" → "rootURL"
// of the application plist) in a web view, loaded afresh each time the
// screen comes into view. Main thread only; lives in a shared_ptr.
class AboutViewController : public VelaBaseViewController, public platform::WebViewDelegate {
public:
    static constexpr double webViewWidth = 320;
    static constexpr double webViewHeight = 368;
    static constexpr double tallScreenExtra = 88;
    static constexpr double tallScreenHeight = 568;

    explicit AboutViewController(const platform::Value& defines);
    ~AboutViewController() override;

    const platform::Value& defines() const { return _defines; }
    const std::string& url() const { return _url; }
    const std::shared_ptr<platform::WebView>& webView() const { return _webView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

private:
    platform::Value _defines;
    std::string _url;
    std::shared_ptr<platform::WebView> _webView;
    std::shared_ptr<StoredPageKeeper> _storedPages;  // the web view's delegate, in front of this screen
};
