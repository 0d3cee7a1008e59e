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
// screen comes into view. The page leaves an element with the id
// "versjon" for the application's version: the screen writes the package's
// own version there ("Versjon 3.2.1"), so the page never tells another one.
// Main thread only; lives in a shared_ptr.
class AboutViewController : public VelaBaseViewController, public platform::WebViewDelegate {
public:
    static constexpr double webViewWidth = 320;
    static constexpr double webViewHeight = 368;
    static constexpr double tallScreenExtra = 88;
    static constexpr double tallScreenHeight = 568;
    static constexpr const char* versionElementId = "versjon";

    // "Versjon 3.2.1": the package's version (its Info.plist's "CFBundleVersion").
    static std::string versionText();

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
    void showVersion(platform::WebView& webView);

    platform::Value _defines;
    std::string _url;
    std::shared_ptr<platform::WebView> _webView;
    std::shared_ptr<StoredPageKeeper> _storedPages;  // the web view's delegate, in front of this screen
};
