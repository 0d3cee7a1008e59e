#pragma once

#include <memory>
#include <string>

#include "Classes/news/WebArticleLinkPolicy.h"
#include "platform/foundation/URLConnection.h"
#include "screens/VelaBaseViewController.h"
#include "platform/ui/WebViewDelegate.h"
#include "shareModule/ShareViewControllerDelegate.h"
#include "shareModule/TwitterIOS5Delegate.h"

namespace platform {
class ActivityIndicatorView;
class BarButtonItem;
class Image;
class ImageView;
class Label;
class SegmentedControl;
class Toolbar;
class View;
class WebView;
}  // namespace platform
class ReturnToActiveObserver;
class ShareViewController;
class WebArticleRootViewController;

class StoredPageKeeper;

// An article of the News tab (or any page opened from it) in a web view, with
// web back/forward and sharing in its toolbar. Opened from the front page (it
// then has the front page's browser as its parent, not owned), it steps to the
// previous or next article of the front page's list with the control on the
// right of the navigation bar, showing a preview panel of the article it goes
// to; the list comes from the front page's script (the parent's bridge).
// Without a parent it cannot share and has no such control.
//
// It posts "ShowWebArticle" when it is about to appear and "HideWebArticle"
// when it is about to disappear.
//
// Main thread only; lives in a shared_ptr.
class WebArticleViewController : public VelaBaseViewController,
                                 public platform::WebViewDelegate,
                                 public ShareViewControllerDelegate,
                                 public TwitterIOS5Delegate {
public:
    static constexpr const char* ShowWebArticleNotification = "ShowWebArticle";
    static constexpr const char* HideWebArticleNotification = "HideWebArticle";
    static constexpr double loadTimeout = 10;
    static constexpr int previousSegment = 0;
    static constexpr int nextSegment = 1;

    // initWithURL:
    explicit WebArticleViewController(const std::string& startURL);
    ~WebArticleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    void goBack() override;
    void goForward() override;
    void reloadWebView();
    void didPressShareButton();
    void twitterIOS5() override;
    void segmentedControllChanged();
    void showArticlePreview();
    void updateNextPreviousSegmentedControl();

    const std::string& categoryName() const { return _categoryName; }
    void setCategoryName(const std::string& categoryName);
    std::shared_ptr<WebArticleRootViewController> parent() const { return _parent.lock(); }
    void setParent(std::weak_ptr<WebArticleRootViewController> parent) { _parent = std::move(parent); }
    const std::string& articleId() const { return _articleId; }
    const std::string& startURL() const { return _startURL; }

    const std::shared_ptr<platform::WebView>& theWebView() const { return _theWebView; }
    const std::shared_ptr<platform::BarButtonItem>& prevBarButton() const { return _prevBarButton; }
    const std::shared_ptr<platform::BarButtonItem>& nextBarButton() const { return _nextBarButton; }
    const std::shared_ptr<platform::BarButtonItem>& shareButton() const { return _shareButton; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicator() const { return _activityIndicator; }
    const std::shared_ptr<platform::View>& overlay() const { return _overlay; }
    const std::shared_ptr<platform::View>& articlePreview() const { return _articlePreview; }
    const std::shared_ptr<platform::ImageView>& articlePreviewImage() const { return _articlePreviewImage; }
    const std::shared_ptr<platform::Label>& articlePreviewTitle() const { return _articlePreviewTitle; }
    const std::shared_ptr<platform::Label>& articlePreviewCounter() const { return _articlePreviewCounter; }
    const std::shared_ptr<platform::SegmentedControl>& previousNextArticleSegmentedControl() const {
        return _previousNextArticleSegmentedControl;
    }

private:
    void previewPictureDidArrive(const std::string& articleId, platform::URLConnection::Result fetched);
    void composeTweet(const std::shared_ptr<platform::Image>& image);
    void createViews();
    void createPreviewPanel();
    void createPreviousNextControl();
    void loadAddress(const std::string& address);
    void endOfLoad();
    void playProgramme(int progId);
    std::string evaluate(const std::string& script);
    static void trackPageview(const std::string& path);

    std::string _startURL;
    std::string _categoryName;
    std::string _articleId;
    std::weak_ptr<WebArticleRootViewController> _parent;
    WebArticleLinkPolicy _linkPolicy;

    std::shared_ptr<platform::WebView> _theWebView;
    std::shared_ptr<platform::Toolbar> _toolbar;
    std::shared_ptr<platform::BarButtonItem> _prevBarButton;
    std::shared_ptr<platform::BarButtonItem> _nextBarButton;
    std::shared_ptr<platform::BarButtonItem> _shareButton;
    std::shared_ptr<platform::ActivityIndicatorView> _activityIndicator;
    std::shared_ptr<platform::View> _overlay;
    std::shared_ptr<platform::View> _articlePreview;
    std::shared_ptr<platform::ImageView> _articlePreviewImage;
    std::shared_ptr<platform::Label> _articlePreviewTitle;
    std::shared_ptr<platform::Label> _articlePreviewCounter;
    std::shared_ptr<platform::ActivityIndicatorView> _articlePreviewIndicator;
    std::shared_ptr<platform::SegmentedControl> _previousNextArticleSegmentedControl;
    std::shared_ptr<ShareViewController> _shareViewController;
    std::shared_ptr<ReturnToActiveObserver> _returnToActive;
    std::shared_ptr<StoredPageKeeper> _storedPages;  // the web view's delegate, in front of this screen
};
