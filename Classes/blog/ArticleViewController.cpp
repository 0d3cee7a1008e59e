/*
 * Shows one story of a list in a web view and steps through the list with a two-segment control,
 * reloading the page for each step. Each load is started through an operation queue, which posts
 * it back to the main run loop, and ends in webViewDidFinishLoad or didFailLoadWithError. Those
 * two handlers remove the waiting displays and unlock paging. Tapped links go through the link
 * policy, which picks the store, a programme stream, a tab or the web view itself. Sharing and
 * tweeting read the current story's fields, which takeStory rewrites on every step.
 */
#include "Classes/blog/ArticleViewController.h"

#include "Classes/feeds/Article.h"

#include <charconv>
#include <cmath>

#include "Classes/shared/StatsURLReceiver.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/shared/ArticleLinkRewriter.h"
#include "Classes/offline/StoredPageKeeper.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLFetch.h"
#include "platform/foundation/URLRequest.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TweetComposeViewController.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "screens/VelaTabBarOwner.h"
#include "shareModule/ShareViewController.h"
#include "tracker/GANTracker.h"
#include "platform/foundation/WeakBind.h"

using namespace platform;

namespace {

constexpr int flexibleWidth = 1 << 1;  // the control stretches with the bar
const Rect pagingControlFrame(0, 0, 90, 30);
const Rect spinnerFrame(140, 180, 25, 25);

void setNetworkActivityIndicatorVisible(bool visible) {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

// The module dictionary is read from the bundle's articleModule.plist on every construction and
// kept as _defines.
Value articleModuleDefines() {
    return PropertyList::dictionaryWithContentsOfFile(Bundle::mainBundle()->pathForResource("articleModule", "plist"));
}

// A guid as a plain number formatter reads it: the whole text a number
// ("77100" → 77100, "7.5" → 7.5), otherwise none.
Value numberFromGuid(const std::string& guid) {
    const char* begin = guid.data();
    const char* end = begin + guid.size();
    if (guid.empty()) {
        return {};
    }
    long long whole = 0;
    // Whole numbers are tried first, so "77100" stays an integer value rather than 77100.0.
    if (auto [last, error] = std::from_chars(begin, end, whole); error == std::errc() && last == end) {
        return Value(whole);
    }
    double number = 0;
    // The fixed format takes no exponent, so "1e5" gives none, as does a text with anything after
    // the number, such as "77100a"; infinities and NaN are rejected by the finiteness check.
    if (auto [last, error] = std::from_chars(begin, end, number, std::chars_format::fixed);
        error == std::errc() && last == end && std::isfinite(number)) {
        return Value(number);
    }
    return {};
}

}  // namespace

ArticleViewController::ArticleViewController(const std::string& url, ArticleItems::Articles articlelist,
                                             int articleAtIndex, const std::string& subject, const std::string& content,
                                             const std::string& imagePath, const Value& pageId,
                                             const std::string& category, const Value& articleDefines,
                                             const std::string& itemCategory)
    : _url(url),
      _articleList(std::move(articlelist)),
      _pageIndex(articleAtIndex),
      _subject(subject),
      _content(content),
      _imagePath(imagePath),
      _pageId(pageId),
      _category(category),
      _itemCategory(itemCategory),
      _articleDefines(articleDefines),
      _defines(articleModuleDefines()),
      _operationQueue(std::make_unique<OperationQueue>()),
      _linkPolicy(ArticleLinkPolicy::Hosts::fromDeployment()) {
    // The web view, paging control and waiting displays need no shared_ptr to this page, so they
    // are made here; delegates and targets wait for viewDidLoad.
    setHidesBottomBarWhenPushed(true);
    createWebView();
    createPagingControl();
    createWaitingDisplays();
}

ArticleViewController::~ArticleViewController() {
    // Only a delegate that is this page itself is cleared; the stored-page keeper set in
    // viewDidLoad stays on the web view.
    if (_articleView && _articleView->delegate().get() == static_cast<WebViewDelegate*>(this)) {
        _articleView->setDelegate(nullptr);
    }
}

// MARK: - Creation

bool ArticleViewController::isOnTallScreen() const {
    return Screen::mainScreen()->bounds().height() >= tallScreenHeight;
}

void ArticleViewController::createWebView() {
    // A screen at least 568 points high gets the 460-point web view, any other the 372-point one.
    double height = isOnTallScreen() ? webViewHeightOnTallScreens : webViewHeight;
    _articleView = std::make_shared<WebView>(Rect(0, 0, pageWidth, height));
    _articleView->setDataDetectorTypes(WebView::DataDetectorTypeLink);
}

void ArticleViewController::createPagingControl() {
    _segmentedControl = std::make_shared<SegmentedControl>(
        std::vector<std::shared_ptr<Image>>{Image::named("previous.png"), Image::named("next.png")});
    _segmentedControl->setFrame(pagingControlFrame);
    _segmentedControl->setMomentary(true);
    _segmentedControl->setAutoresizingMask(flexibleWidth);
    _segmentedControl->setSegmentedControlStyle(SegmentedControl::Style::Bar);
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(_segmentedControl));
}

void ArticleViewController::createWaitingDisplays() {
    // The overlay covers the whole screen, 568 or 480 points high, matching the test used for the
    // web view.
    double screenHeight = isOnTallScreen() ? tallScreenHeight : 480;
    _overlay = std::make_shared<View>(Rect(0, 0, pageWidth, screenHeight));
    _overlay->setBackgroundColor(Color::blackColor());
    _overlay->setAlpha(overlayAlpha);
    _actView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    _actView->setFrame(spinnerFrame);
    // The white spinner lives inside the overlay and comes and goes with it; the grey one is added
    // to the page's view on its own.
    _overlay->addSubview(_actView);
    _actViewGray = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    _actViewGray->setFrame(spinnerFrame);
    _overlayAdded = false;
}

// The parts that answer to this page need it in its shared_ptr, so they are
// connected once its view exists, before it is first shown.
void ArticleViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto self = sharedAs<ArticleViewController>();
    // The keeper stands in front of this page as the web view's delegate, so load events reach
    // this page through it.
    _storedPages = StoredPageKeeper::keeping(self);
    _articleView->setDelegate(_storedPages);
    view()->addSubview(_articleView);
    // Taps on either segment call loadPage with the control as sender.
    _segmentedControl->addTarget(TargetAction(self, &ArticleViewController::loadPage), ControlEvents::ValueChanged);
    prepareSharing();
}

std::string ArticleViewController::localizedModuleTitle() const {
    return localizedString(_articleDefines["moduleTitle"].string());
}

// The short link when the module has a prefix for them and the story a
// number; the article's own address otherwise.
std::string ArticleViewController::shortURLForSharing() const {
    if (_articleDefines["shortURL"].string().empty() || !_pageId.isNumber()) {
        return _url;
    }
    // The module's prefix followed by the page number, so a prefix P and page id 77100 give
    // "P77100".
    return stringWithFormat("%@%@", {_articleDefines["shortURL"], _pageId});
}

void ArticleViewController::prepareSharing() {
    _shareViewController = ShareViewController::sharedShareViewController();
    _shareViewController->setParentVC(sharedAs<ViewController>());
    _shareViewController->setDelegate(sharedAs<ArticleViewController>());
    _shareViewController->setValuesForSharing(_subject, _content, shortURLForSharing(), _imagePath, _pageId, _category,
                                              localizedModuleTitle());
    _shareViewController->setRecipientEmail("");
    view()->addSubview(_shareViewController->getToolbarWithPageNavigation());
    updateSharingToolbar();
}

void ArticleViewController::updateSharingToolbar() {
    // The toolbar's back and forward buttons follow the web view's history.
    _shareViewController->updateToolbarWithCanGoBack(_articleView->canGoBack(), _articleView->canGoForward());
    // The page saying that the article could not be loaded is nothing to share.
    if (const auto& share = _shareViewController->shareButton()) {
        share->setEnabled(!(_storedPages && _storedPages->showsCouldNotLoad()));
    }
}

void ArticleViewController::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    _backBarButtonItem = item;
    navigationItem()->setBackBarButtonItem(std::move(item));
}

// MARK: - Appearing and paging

int ArticleViewController::storyCount() const { return static_cast<int>(_articleList.size()); }

void ArticleViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The control is brought up to date on every appearance, since the index can be set from
    // outside through setPageIndex.
    updatePagingControl();
    // Lets followLink pass the first load without adding the overlay.
    _appear = true;
    // Only the first appearance loads; paging is already locked, since _segmentedLocked starts
    // true, and it is unlocked when this load ends.
    if (!_loaded) {
        showGraySpinner();
        startLoadThroughQueue();
        _loaded = true;
    }
}

void ArticleViewController::updatePagingControl() {
    bool hasPrevious = _pageIndex > 0;
    // With 3 stories and index 2, 2 < 2 is false, so "next" is dimmed and disabled; with an empty
    // list both segments are.
    bool hasNext = _pageIndex < storyCount() - 1;
    _segmentedControl->setImage(Image::named(hasPrevious ? "previous.png" : "previous_off.png"), previousSegment);
    _segmentedControl->setEnabled(hasPrevious, previousSegment);
    _segmentedControl->setImage(Image::named(hasNext ? "next.png" : "next_off.png"), nextSegment);
    _segmentedControl->setEnabled(hasNext, nextSegment);
}

void ArticleViewController::loadPage(const std::shared_ptr<SegmentedControl>& sender) {
    _appear = true;
    // A tap while a load runs is ignored, so a second step cannot start before the page of the
    // first has ended.
    if (_segmentedLocked) {
        return;
    }
    _segmentedLocked = true;

    // Without a sender the page's own control is read.
    int segment = (sender ? sender : _segmentedControl)->selectedSegmentIndex();
    // A step past either end leaves the index as it is, and the same story is then loaded again.
    if (segment == nextSegment && _pageIndex < storyCount() - 1) {
        ++_pageIndex;
    } else if (segment == previousSegment && _pageIndex > 0) {
        --_pageIndex;
    }
    updatePagingControl();
    // Expects `_pageIndex` to be a valid index of the list.
    takeStory(_pageIndex);
    showOverlay();
    setNetworkActivityIndicatorVisible(true);
    startLoadThroughQueue();
    shareCurrentStory();
}

// The address, number, texts and picture of story `index` become the page's.
void ArticleViewController::takeStory(int index) {
    const Article& story = *_articleList[index];
    _url = ArticleLinkRewriter::rewriteLink(story.link, _articleDefines);
    // A story without a guid gives an empty text and so no page number.
    _pageId = numberFromGuid(story.guid.value_or(""));
    _subject = story.title;
    _content = story.summary;
    // The story's category replaces the page's title only when the story has one and the page
    // already shows a title.
    if (story.category && !title().empty()) {
        _itemCategory = *story.category;
        setTitle(_itemCategory);
    }
    _imagePath = story.imageURLString;
}

void ArticleViewController::shareCurrentStory() {
    if (!_shareViewController) {
        return;
    }
    // Passes the page's title, not `_category`, as the category to share.
    _shareViewController->setValuesForSharing(_subject, _content, shortURLForSharing(), _imagePath, _pageId, title(),
                                              localizedModuleTitle());
    _shareViewController->setRecipientEmail("");
}

// The queue's worker only hands the load to the main thread, where the web
// view lives; the page is looked up there, so a page that has gone by then
// loads nothing.
void ArticleViewController::startLoadThroughQueue() {
    _operationQueue->addOperation(
        [page = bindWeak(sharedAs<ArticleViewController>(), &ArticleViewController::showAndCachePage)] {
            RunLoop::main().post(page);
        });
}

// Loads whatever `_url` holds when the posted call runs, so a later takeStory decides the address.
void ArticleViewController::showAndCachePage() { _articleView->loadRequest(URLRequest(_url)); }

// MARK: - Waiting displays

void ArticleViewController::showOverlay() {
    _actView->startAnimating();
    // Adding only when detached keeps repeated calls from adding the overlay twice.
    if (!_overlay->superview()) {
        view()->addSubview(_overlay);
    }
}

void ArticleViewController::showGraySpinner() {
    _actViewGray->startAnimating();
    if (!_actViewGray->superview()) {
        view()->addSubview(_actViewGray);
    }
}

void ArticleViewController::removeWaitingDisplays() {
    _actView->stopAnimating();
    _actViewGray->stopAnimating();
    // Removing the overlay also removes the white spinner inside it.
    _overlay->removeFromSuperview();
    _actViewGray->removeFromSuperview();
}

// MARK: - Links

bool ArticleViewController::shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                       WebViewNavigationType navigationType) {
    const std::string& link = request.URL();
    Log::line(stringWithFormat("UrlString: %@", {link}));
    std::optional<std::string> mainDocument;
    // An empty main document address is passed to the policy as none.
    if (!request.mainDocumentURL().empty()) {
        mainDocument = request.mainDocumentURL();
    }
    ArticleLinkPolicy::Decision decision = _linkPolicy.decide(link, mainDocument);
    // Every action but Follow returns false, so the web view does not load the request itself.
    switch (decision.action) {
        case ArticleLinkPolicy::Action::OpenInStore:
            openInStore(decision.address);
            return false;
        case ArticleLinkPolicy::Action::PlayProgramme:
            playProgramme(decision.progId);
            return false;
        case ArticleLinkPolicy::Action::OpenStatisticsStart:
        case ArticleLinkPolicy::Action::OpenStatisticsPage:
            openTab(statsTab, &decision.address);
            return false;
        case ArticleLinkPolicy::Action::OpenLiveMatches:
            openTab(liveMatchesTab);
            return false;
        case ArticleLinkPolicy::Action::OpenStatistics:
            openTab(statsTab);
            return false;
        case ArticleLinkPolicy::Action::LoadApplicationForm:
            loadApplicationForm(decision.address);
            return false;
        case ArticleLinkPolicy::Action::Follow:
            return followLink(link);
    }
    // Reached only for a value outside the listed actions; such a request is loaded.
    return true;
}

void ArticleViewController::openInStore(const std::string& storeAddress) {
    setNetworkActivityIndicatorVisible(false);
    removeWaitingDisplays();
    // An empty store address only clears the waiting displays.
    if (!storeAddress.empty()) {
        Application::sharedApplication()->openURL(storeAddress);
    }
}

void ArticleViewController::playProgramme(int progId) {
    setNetworkActivityIndicatorVisible(true);
    auto resolver = VelaStreamResolver::sharedResolver();
    // The application delegate is the receiver only when it is a StreamReceiver; otherwise the
    // cast gives null.
    resolver->setReceiver(std::dynamic_pointer_cast<StreamReceiver>(Application::sharedApplication()->delegate()));
    resolver->resolveStreamForProgId(progId);
}

// The application's tab bar; a page shown outside the application's own
// (in tests, for one) uses the tab bar it is shown in.
std::shared_ptr<TabBarController> ArticleViewController::applicationTabBar() const {
    // Falls back to this page's own tab bar when the application delegate is no VelaTabBarOwner or
    // has no tab bar controller.
    if (auto application = std::dynamic_pointer_cast<VelaTabBarOwner>(Application::sharedApplication()->delegate())) {
        if (auto tabs = application->applicationTabBarController()) {
            return tabs;
        }
    }
    return tabBarController();
}

// Selects the first tab (in tab order) whose navigation controller has the
// identifier as its title, after sending its top screen to the statistics
// page when one is given. Nothing happens when there is no such tab.
void ArticleViewController::openTab(const std::string& identifier, const std::string* statisticsURL) {
    auto tabs = applicationTabBar();
    if (!tabs) {
        return;
    }
    const auto& controllers = tabs->viewControllers();
    for (std::size_t index = 0; index < controllers.size(); ++index) {
        if (controllers[index]->title() != identifier) {
            continue;
        }
        if (statisticsURL) {
            auto navigation = std::dynamic_pointer_cast<NavigationController>(controllers[index]);
            // A tab that is a navigation controller passes the address to its top screen, any
            // other tab to the controller itself; a screen that is no StatsURLReceiver gets
            // nothing.
            auto top = navigation ? navigation->topViewController() : controllers[index];
            if (auto receiver = std::dynamic_pointer_cast<StatsURLReceiver>(top)) {
                receiver->setURL(*statisticsURL);
            }
        }
        tabs->setSelectedIndex(static_cast<int>(index));
        return;
    }
}

void ArticleViewController::loadApplicationForm(const std::string& address) {
    showOverlay();
    // The flag lets the request for this form pass once through followLink's second case without a
    // second overlay.
    _overlayAdded = true;
    _articleView->loadRequest(URLRequest(address));
}

// The page's own loads (after appearing or paging, or the application form
// of a tapped link) already show their waiting display; a link tapped inside
// the page gets the overlay, and "mailto:" links are not followed at all.
bool ArticleViewController::followLink(const std::string& link) {
    // Checked in this order: a page load under way passes first, then the one pending application
    // form, then mailto links are refused and any other link is followed behind the overlay.
    if (_appear) {
        return true;
    }
    if (_overlayAdded) {
        _overlayAdded = false;
        return true;
    }
    if (link.find("mailto:") != std::string::npos) {
        return false;
    }
    showOverlay();
    return true;
}

// MARK: - End of a load

void ArticleViewController::webViewDidFinishLoad(WebView& webView) {
    // Clears `_appear`, so later links tapped in the page get the overlay.
    _appear = false;
    setNetworkActivityIndicatorVisible(false);
    removeWaitingDisplays();
    updateSharingToolbar();
    _segmentedLocked = false;
    // With module title "News", page id 77100 and subject "Storm", the path is
    // "/splash/News/id/77100 - Storm".
    trackPageview(stringWithFormat("/splash/%@/id/%@ - %@", {localizedModuleTitle(), _pageId, _subject}));
}

// A load that fails must not leave the page waiting for good: the waiting
// displays go and paging is unlocked, so the reader can step on or try again.
// A load that gave way to the next one ends here too; that one is still
// under way and keeps its displays.
void ArticleViewController::didFailLoadWithError(WebView& webView, const Error& error) {
    // A cancelled load leaves every flag and display as it is.
    if (error.domain() == URLError::errorDomain && error.code() == URLError::Cancelled) {
        return;
    }
    Log::line(stringWithFormat("Article page not loaded: %@", {error.localizedDescription()}));
    _appear = false;
    setNetworkActivityIndicatorVisible(false);
    removeWaitingDisplays();
    updateSharingToolbar();
    _segmentedLocked = false;
}

void ArticleViewController::trackPageview(const std::string& path) const {
    GANTrackerError error;
    // The path is percent-escaped before it is tracked; a failure is only logged.
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(path), &error)) {
        Log::line(stringWithFormat("Feil: %@", {error.description()}));
    }
}

// MARK: - Toolbar

void ArticleViewController::goBack() {
    if (_articleView->canGoBack()) {
        _articleView->goBack();
    }
}

void ArticleViewController::goForward() {
    if (_articleView->canGoForward()) {
        _articleView->goForward();
    }
}

// MARK: - Tweet

// The tweet's picture is fetched first; the composer opens when it has
// arrived or could not be had.
void ArticleViewController::twitterIOS5() {
    // Without a picture address the composer opens at once.
    if (_imagePath.empty()) {
        composeTweet(nullptr);
        return;
    }
    std::weak_ptr<ArticleViewController> page = sharedAs<ArticleViewController>();
    // The fetch waits at most FetchLimits::waitSeconds; a failed fetch still opens the composer,
    // only without a picture.
    URLFetch::fetch(URLRequest(_imagePath, FetchLimits::waitSeconds), [page](URLConnection::Result fetched) {
        // A page that has gone before the picture arrived opens no composer.
        if (auto shown = page.lock()) {
            shown->composeTweet(fetched.succeeded() ? Image::imageWithData(fetched.data) : nullptr);
        }
    });
}

void ArticleViewController::composeTweet(const std::shared_ptr<Image>& picture) {
    auto composer = std::make_shared<TweetComposeViewController>();
    if (picture) {
        composer->addImage(picture);
    }
    // The link is added only when the module has a short-link prefix; without a page number
    // shortURLForSharing still gives the article's own address.
    if (!_articleDefines["shortURL"].string().empty()) {
        composer->addURL(shortURLForSharing());
    }
    composer->setInitialText(_subject);

    std::weak_ptr<ArticleViewController> page = sharedAs<ArticleViewController>();
    // Subject and page id are copied now, so a paging step taken while the composer is open does
    // not change what is tracked.
    std::string subject = _subject;
    Value pageId = _pageId;
    // The handler holds the page only weakly and does nothing once the page is gone.
    composer->setCompletionHandler([page, subject, pageId](TweetComposeViewController::Result result) {
        auto shown = page.lock();
        if (!shown) {
            return;
        }
        // Done shows a confirmation and tracks the share, Failed shows an error, and any other
        // result only closes the composer.
        if (result == TweetComposeViewController::Result::Done) {
            auto alert = std::make_shared<AlertView>("", localizedString("Article shared on Twitter"), nullptr,
                                                     localizedString("Ok"));
            alert->show();
            shown->trackPageview(stringWithFormat("/splash/share/twitter/%@/id/%@ - %@", {"Article", pageId, subject}));
        } else if (result == TweetComposeViewController::Result::Failed) {
            auto alert = std::make_shared<AlertView>("", localizedString("An error occurred.\n Post was not sent"),
                                                     nullptr, localizedString("Ok"));
            alert->show();
        }
        shown->dismissModalViewControllerAnimated(true);
    });
    presentModalViewController(composer, true);
}
