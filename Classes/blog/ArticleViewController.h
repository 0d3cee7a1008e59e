#pragma once

#include <memory>
#include <string>

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/shared/ArticleLinkPolicy.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewDelegate.h"
#include "shareModule/ShareViewControllerDelegate.h"
#include "shareModule/TwitterIOS5Delegate.h"

namespace platform {
class ActivityIndicatorView;
class BarButtonItem;
class Image;
class OperationQueue;
class SegmentedControl;
class TabBarController;
class View;
class WebView;
}  // namespace platform
class ShareViewController;

class StoredPageKeeper;

// One article of a list shown as a page of the mobile site. The reader steps
// to the previous or next story of the list with the control on the right of
// the navigation bar, moves through the page's history and shares the story
// with the toolbar at its foot. Links tapped inside the page are decided by
// ArticleLinkPolicy: the store, web-TV programmes (played through the stream
// resolver, which answers the application delegate), the statistics tabs,
// pages of the mobile site (fetched in their application form) or simply
// followed.
//
// Loads start through a queue that runs one operation at a time, so that a
// paging step never overlaps the start of the one before. Paging stays
// locked from the moment a step (or the first load) starts until its page
// has loaded. While a load of the page's own runs, a grey spinner (the first
// load) or a dark overlay with a white spinner (paging, links tapped in the
// page) shows; a finished load removes them and reports the page view.
//
// Main thread only; lives in a shared_ptr.
class ArticleViewController : public platform::ViewController,
                              public platform::WebViewDelegate,
                              public ShareViewControllerDelegate,
                              public TwitterIOS5Delegate {
public:
    // The article's address; the stories it was opened from and its position
    // among them; its title, summary and picture address; its guid as a
    // number (or none); the category text of the opener; the module
    // dictionary; and a category text for the story (replaced by each
    // story's own category when paging).
    ArticleViewController(const std::string& url, ArticleItems::Articles articlelist, int articleAtIndex,
                          const std::string& subject, const std::string& content, const std::string& imagePath,
                          const platform::Value& pageId, const std::string& category,
                          const platform::Value& articleDefines, const std::string& itemCategory);
    ~ArticleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The paging control changed: segment 0 the previous story, 1 the next.
    void loadPage(const std::shared_ptr<platform::SegmentedControl>& sender);
    // Loads `_url` in the web view.
    void showAndCachePage();

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    // The sharing toolbar's previous and next: the page's history.
    void goBack() override;
    void goForward() override;
    // Shares the story through the platform's tweet sheet.
    void twitterIOS5() override;

    // Accessors.
    const std::shared_ptr<platform::WebView>& articleView() const { return _articleView; }
    int pageIndex() const { return _pageIndex; }
    void setPageIndex(int pageIndex) { _pageIndex = pageIndex; }
    const std::shared_ptr<platform::BarButtonItem>& backBarButtonItem() const { return _backBarButtonItem; }
    void setBackBarButtonItem(std::shared_ptr<platform::BarButtonItem> item);

    const std::string& url() const { return _url; }
    const std::string& subject() const { return _subject; }
    const std::string& content() const { return _content; }
    const std::string& imagePath() const { return _imagePath; }
    const platform::Value& pageId() const { return _pageId; }
    const std::string& category() const { return _category; }
    const std::string& itemCategory() const { return _itemCategory; }
    const ArticleItems::Articles& articleList() const { return _articleList; }
    const platform::Value& articleDefines() const { return _articleDefines; }
    const platform::Value& defines() const { return _defines; }
    const std::shared_ptr<platform::SegmentedControl>& segmentedControl() const { return _segmentedControl; }
    const std::shared_ptr<platform::View>& overlay() const { return _overlay; }
    const std::shared_ptr<platform::ActivityIndicatorView>& actView() const { return _actView; }
    const std::shared_ptr<platform::ActivityIndicatorView>& actViewGray() const { return _actViewGray; }
    bool isLoaded() const { return _loaded; }
    bool appear() const { return _appear; }
    bool overlayAdded() const { return _overlayAdded; }
    bool segmentedLocked() const { return _segmentedLocked; }

    // Tab identifiers (navigation controller titles) the links lead to.
    static constexpr const char* statsTab = "statsNavigationController";
    static constexpr const char* liveMatchesTab = "liveMatchesNavigationController";

    static constexpr double pageWidth = 320;
    static constexpr double webViewHeight = 372;
    static constexpr double webViewHeightOnTallScreens = 460;
    static constexpr double tallScreenHeight = 568;
    static constexpr double overlayAlpha = 0.7;

private:
    void composeTweet(const std::shared_ptr<platform::Image>& picture);
    static constexpr int previousSegment = 0;
    static constexpr int nextSegment = 1;

    int storyCount() const;
    bool isOnTallScreen() const;
    std::string localizedModuleTitle() const;
    std::string shortURLForSharing() const;

    // Creation steps.
    void createWebView();
    void createPagingControl();
    void createWaitingDisplays();
    void prepareSharing();

    // Paging.
    void updatePagingControl();
    void takeStory(int index);
    void shareCurrentStory();
    void startLoadThroughQueue();

    // Waiting displays.
    void showOverlay();
    void showGraySpinner();
    void removeWaitingDisplays();

    // What a link decided.
    void openInStore(const std::string& storeAddress);
    void playProgramme(int progId);
    void openTab(const std::string& identifier, const std::string* statisticsURL = nullptr);
    std::shared_ptr<platform::TabBarController> applicationTabBar() const;
    void loadApplicationForm(const std::string& address);
    bool followLink(const std::string& link);

    void trackPageview(const std::string& path) const;
    void updateSharingToolbar();

    std::string _url;
    ArticleItems::Articles _articleList;
    int _pageIndex = 0;
    std::string _subject;
    std::string _content;
    std::string _imagePath;
    platform::Value _pageId;
    std::string _category;
    std::string _itemCategory;
    platform::Value _articleDefines;
    platform::Value _defines;

    std::shared_ptr<platform::WebView> _articleView;
    std::shared_ptr<platform::SegmentedControl> _segmentedControl;
    std::shared_ptr<ShareViewController> _shareViewController;
    std::unique_ptr<platform::OperationQueue> _operationQueue;
    std::shared_ptr<platform::View> _overlay;
    std::shared_ptr<platform::ActivityIndicatorView> _actView;
    std::shared_ptr<platform::ActivityIndicatorView> _actViewGray;
    std::shared_ptr<platform::BarButtonItem> _backBarButtonItem;

    ArticleLinkPolicy _linkPolicy;

    bool _loaded = false;
    bool _appear = false;
    bool _overlayAdded = false;
    bool _segmentedLocked = true;
    std::shared_ptr<StoredPageKeeper> _storedPages;  // the web view's delegate, in front of this screen
};
