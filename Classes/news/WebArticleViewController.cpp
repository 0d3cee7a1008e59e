/*
 * Shows one page pushed from the News tab's root screen, in a web view with back, forward and
 * share buttons in a toolbar, and a dimmed overlay with a spinner while it loads. Every load the
 * web view starts is sorted by WebArticleLinkPolicy. The article id the policy reports is kept in
 * _articleId, which the parent's script bridge uses to find the neighbouring articles and to fill
 * a preview panel while the next one loads. Views are built in the constructor, but they are
 * added, and the page keeper made the web view's delegate, only in viewDidLoad. Sharing goes
 * through the app-wide ShareViewController or a tweet composer.
 */
#include "Classes/news/WebArticleViewController.h"

#include <charconv>

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/news/WebArticleSharing.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/shared/VelaDeploymentHosts.h"
#include "Classes/news/ReturnToActiveObserver.h"
#include "Classes/offline/StoredPageKeeper.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/WeakBind.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLFetch.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TweetComposeViewController.h"
#include "platform/ui/WebView.h"
#include "shareModule/ShareViewController.h"

using namespace platform;

namespace {

// Used as the autoresizing mask of the previous/next control.
constexpr int flexibleWidth = 1 << 1;
constexpr double pageWidth = 320;
// The web view's height on a short screen. A screen at least 568 tall adds tallScreenExtra, giving
// 372 + 88 = 460.
constexpr double webViewHeight = 372;
constexpr double tallScreenExtra = 88;
constexpr double toolbarHeight = 44;

// These scripts run in the shown page: the first image's source, the first title element's markup,
// and the first element of class "lead".
const char* const pictureScript = "document.getElementsByTagName('img')[0].src";
const char* const titleScript = "document.getElementsByTagName('title')[0].innerHTML";
const char* const leadScript = "document.getElementsByClassName('lead')[0].innerHTML;";

std::string withoutHTTP(std::string address) {
    const std::string http = "http://";
    for (std::size_t at = address.find(http); at != std::string::npos; at = address.find(http, at)) {
        address.erase(at, http.size());
    }
    return address;
}

// Only the leading digits are read and the end position is not checked, so "12x" counts as 12.
// Empty text, "0" and negative numbers give false.
bool readsAsPositiveInteger(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && value > 0;
}

// rfind with position 0 is a prefix test, so only text that starts with a scheme counts.
bool isAddress(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

}  // namespace

// The views are made here rather than in viewDidLoad, so they already exist for whatever is called
// before the view loads.
WebArticleViewController::WebArticleViewController(const std::string& startURL)
    : _startURL(startURL), _linkPolicy(WebArticleLinkPolicy::Hosts::fromDeployment()) {
    setHidesBottomBarWhenPushed(true);
    _shareViewController = ShareViewController::sharedShareViewController();
    createViews();
}

WebArticleViewController::~WebArticleViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    // The delegate is cleared only when it is this screen itself; any other delegate, such as the
    // page keeper, is left in place.
    if (_theWebView && _theWebView->delegate().get() == static_cast<WebViewDelegate*>(this)) {
        _theWebView->setDelegate(nullptr);
    }
}

void WebArticleViewController::createViews() {
    double height = webViewHeight;
    // On a screen at least 568 tall, the views below take 460 in place of 372.
    if (Screen::mainScreen()->bounds().height() >= 568) {
        height += tallScreenExtra;
    }
    _theWebView = std::make_shared<WebView>(Rect(0, 0, pageWidth, height));
    _overlay = std::make_shared<View>(Rect(0, 0, pageWidth, height));
    _overlay->setBackgroundColor(Color::blackColor());
    _overlay->setAlpha(0.7);
    _overlay->setHidden(true);
    _activityIndicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    // The spinner is 25 wide at x 147, centred across the 320 width. Its y is half the height
    // minus 13, which is 217 on a tall screen.
    _activityIndicator->setFrame(Rect(147, height / 2 - 13, 25, 25));
    // The toolbar starts where the web view ends, so the two do not overlap.
    _toolbar = std::make_shared<Toolbar>(Rect(0, height, pageWidth, toolbarHeight));
    createPreviewPanel();
}

void WebArticleViewController::createPreviewPanel() {
    // The panel is 280 wide at x 20, centred across the 320 width. It stays hidden until
    // showArticlePreview.
    _articlePreview = std::make_shared<View>(Rect(20, 110, 280, 110));
    _articlePreview->setBackgroundColor(Color::blackColor());
    _articlePreviewImage = std::make_shared<ImageView>(Rect(10, 10, 122, 90));
    _articlePreviewTitle = std::make_shared<Label>(Rect(140, 10, 130, 60));
    _articlePreviewTitle->setTextColor(Color::whiteColor());
    _articlePreviewTitle->setBackgroundColor(Color::clearColor());
    _articlePreviewTitle->setNumberOfLines(3);
    _articlePreviewCounter = std::make_shared<Label>(Rect(140, 80, 130, 20));
    _articlePreviewCounter->setTextColor(Color::whiteColor());
    _articlePreviewCounter->setBackgroundColor(Color::clearColor());
    _articlePreviewIndicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    _articlePreviewIndicator->setFrame(Rect(60, 42, 25, 25));
    _articlePreview->addSubview(_articlePreviewImage);
    _articlePreview->addSubview(_articlePreviewTitle);
    _articlePreview->addSubview(_articlePreviewCounter);
    _articlePreview->addSubview(_articlePreviewIndicator);
    _articlePreview->setHidden(true);
}

void WebArticleViewController::viewDidLoad() {
    VelaBaseViewController::viewDidLoad();
    // sharedAs needs the screen to be held in a shared_ptr. The buttons' target actions keep this
    // pointer.
    auto self = sharedAs<WebArticleViewController>();
    _prevBarButton = std::make_shared<BarButtonItem>(Image::named("toolbar_previous.png"), BarButtonItem::Style::Plain,
                                                     TargetAction(self, &WebArticleViewController::goBack));
    _nextBarButton = std::make_shared<BarButtonItem>(Image::named("toolbar_next.png"), BarButtonItem::Style::Plain,
                                                     TargetAction(self, &WebArticleViewController::goForward));
    _shareButton = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Action,
                                                   TargetAction(self, &WebArticleViewController::didPressShareButton));
    _prevBarButton->setEnabled(false);
    _nextBarButton->setEnabled(false);
    auto space = [] {
        return std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction());
    };
    // The flexible spaces spread back, forward and share across the toolbar.
    _toolbar->setItems({_prevBarButton, space(), _nextBarButton, space(), _shareButton});
    view()->addSubview(_theWebView);
    view()->addSubview(_toolbar);
    // The order of adding sets the stacking: the overlay covers the page and toolbar, the spinner
    // sits over the overlay, and the preview panel is on top.
    view()->addSubview(_overlay);
    view()->addSubview(_activityIndicator);
    view()->addSubview(_articlePreview);
    // The keeper stands in front of this screen as the web view's delegate. endOfLoad asks it
    // whether the could-not-load page is showing.
    _storedPages = StoredPageKeeper::keeping(self);
    _theWebView->setDelegate(_storedPages);
    _shareViewController->setDelegate(self);
    _shareViewController->setParentVC(sharedAs<ViewController>());
    // The screen is bound weakly, so the observer calls reloadWebView only while the screen still
    // exists and does not keep it alive.
    _returnToActive = ReturnToActiveObserver::observe(bindWeak(self, &WebArticleViewController::reloadWebView));

    loadAddress(_startURL);
    // Without a parent there is no bridge to the front page. Sharing stays off and no
    // previous/next control is made.
    if (!parent()) {
        _shareButton->setEnabled(false);
        return;
    }
    createPreviousNextControl();
}

void WebArticleViewController::createPreviousNextControl() {
    _previousNextArticleSegmentedControl = std::make_shared<SegmentedControl>(
        std::vector<std::shared_ptr<Image>>{Image::named("previous.png"), Image::named("next.png")});
    _previousNextArticleSegmentedControl->setFrame(Rect(0, 0, 90, 30));
    // Momentary, so no segment stays selected and each tap raises a value change. Both segments
    // stay disabled until updateNextPreviousSegmentedControl enables them.
    _previousNextArticleSegmentedControl->setMomentary(true);
    _previousNextArticleSegmentedControl->setEnabled(false, previousSegment);
    _previousNextArticleSegmentedControl->setEnabled(false, nextSegment);
    _previousNextArticleSegmentedControl->setAutoresizingMask(flexibleWidth);
    _previousNextArticleSegmentedControl->setSegmentedControlStyle(SegmentedControl::Style::Bar);
    _previousNextArticleSegmentedControl->addTarget(
        TargetAction(sharedAs<WebArticleViewController>(), &WebArticleViewController::segmentedControllChanged),
        ControlEvents::ValueChanged);
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(_previousNextArticleSegmentedControl));
}

void WebArticleViewController::viewWillAppear(bool animated) {
    VelaBaseViewController::viewWillAppear(animated);
    // The sharing object serves whichever screen is in front.
    _shareViewController->setDelegate(sharedAs<WebArticleViewController>());
    _shareViewController->setParentVC(sharedAs<ViewController>());
    // Other parts of the app observe these two notifications to learn that an article screen is in
    // front or leaving.
    NotificationCenter::defaultCenter().postNotificationName(ShowWebArticleNotification);
}

void WebArticleViewController::viewWillDisappear(bool animated) {
    VelaBaseViewController::viewWillDisappear(animated);
    NotificationCenter::defaultCenter().postNotificationName(HideWebArticleNotification);
}

void WebArticleViewController::setCategoryName(const std::string& categoryName) {
    _categoryName = categoryName;
    setTitle(categoryName);
}

void WebArticleViewController::loadAddress(const std::string& address) {
    _theWebView->loadRequest(URLRequest(address, loadTimeout));
}

void WebArticleViewController::reloadWebView() { _theWebView->reload(); }

// MARK: - Links

bool WebArticleViewController::shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                          WebViewNavigationType navigationType) {
    // Sharing is turned off whenever a load starts, and endOfLoad decides it anew.
    _shareButton->setEnabled(false);
    // An empty main-document address counts as a main-document load.
    bool isMainDocument = request.mainDocumentURL().empty() || request.mainDocumentURL() == request.URL();
    auto decision = _linkPolicy.decideForArticle(request.URL(), isMainDocument);
    // The id is kept even when the load is then refused or redirected, so previous/next works from
    // the article it names.
    if (decision.articleId) {
        _articleId = *decision.articleId;
    }
    using Action = WebArticleLinkPolicy::ArticleAction;
    // Only Load lets the web view go on. Every other action is carried out here and the web view's
    // own load is stopped by returning false.
    switch (decision.action) {
        case Action::Refuse:
            return false;
        case Action::PlayProgramme:
            playProgramme(decision.progId);
            return false;
        case Action::LoadApplicationForm:
            loadAddress(decision.address);
            return false;
        case Action::OpenExternally:
            Application::sharedApplication()->openURL(decision.address);
            return false;
        case Action::Load:
            break;
    }
    trackPageview(stringWithFormat("/webview/%@", {withoutHTTP(request.URL())}));
    return true;
}

void WebArticleViewController::playProgramme(int progId) {
    // The stream resolver reports to the application delegate. dynamic_pointer_cast gives it no
    // receiver if that delegate is not a StreamReceiver.
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(std::dynamic_pointer_cast<StreamReceiver>(Application::sharedApplication()->delegate()));
    resolver->resolveStreamForProgId(progId);
}

// MARK: - Load events

void WebArticleViewController::webViewDidStartLoad(WebView& webView) {
    _overlay->setHidden(false);
    _activityIndicator->startAnimating();
}

void WebArticleViewController::webViewDidFinishLoad(WebView& webView) { endOfLoad(); }

// A failed load ends like a finished one, so that the screen never stays in
// its loading state. A load that gave way to the next one has not ended: that
// one is still under way.
void WebArticleViewController::didFailLoadWithError(WebView& webView, const Error& error) {
    if (error.domain() == URLError::errorDomain && error.code() == URLError::Cancelled) {
        return;
    }
    endOfLoad();
}

void WebArticleViewController::endOfLoad() {
    // A finished load hides the preview panel that segmentedControllChanged opened.
    _articlePreview->setHidden(true);
    _articlePreviewIndicator->stopAnimating();
    _activityIndicator->stopAnimating();
    _overlay->setHidden(true);
    _prevBarButton->setEnabled(_theWebView->canGoBack());
    _nextBarButton->setEnabled(_theWebView->canGoForward());
    // The page saying that the article could not be loaded is nothing to share.
    bool couldNotLoad = _storedPages && _storedPages->showsCouldNotLoad();
    // Sharing needs a parent, a page other than the could-not-load one, and an address that
    // contains the broadcaster's domain.
    _shareButton->setEnabled(parent() && !couldNotLoad &&
                             _theWebView->URL().find(_linkPolicy.hosts().domain) != std::string::npos);
    updateNextPreviousSegmentedControl();
}

void WebArticleViewController::goBack() {
    if (_theWebView->canGoBack()) {
        _theWebView->goBack();
    }
}

void WebArticleViewController::goForward() {
    if (_theWebView->canGoForward()) {
        _theWebView->goForward();
    }
}

// MARK: - Previous and next

void WebArticleViewController::updateNextPreviousSegmentedControl() {
    // The control exists only when the screen had a parent at viewDidLoad.
    if (!_previousNextArticleSegmentedControl) {
        return;
    }
    auto root = parent();
    bool hasPrevious = false;
    bool hasNext = false;
    // The bridge answers empty text when the page lacks its script, and that fails this test, so
    // both segments go off. A neighbour counts only when its id leads to a non-empty address.
    if (root && readsAsPositiveInteger(root->getCount())) {
        hasPrevious = !root->getURL(root->getPrev(_articleId)).empty();
        hasNext = !root->getURL(root->getNext(_articleId)).empty();
    }
    _previousNextArticleSegmentedControl->setEnabled(hasPrevious, previousSegment);
    _previousNextArticleSegmentedControl->setEnabled(hasNext, nextSegment);
}

void WebArticleViewController::segmentedControllChanged() {
    auto root = parent();
    if (!root || !_previousNextArticleSegmentedControl) {
        return;
    }
    int segment = _previousNextArticleSegmentedControl->selectedSegmentIndex();
    // An empty answer leaves _articleId as it was.
    std::string answer = segment == previousSegment ? root->getPrev(_articleId) : root->getNext(_articleId);
    if (!answer.empty()) {
        _articleId = answer;
    }
    // A front page that cannot say where the article is leaves the page shown as it is.
    std::string address = root->getURL(_articleId);
    if (address.empty()) {
        updateNextPreviousSegmentedControl();
        return;
    }
    // The panel opens before the load starts and endOfLoad closes it, so it covers the wait.
    showArticlePreview();
    updateNextPreviousSegmentedControl();
    loadAddress(address);
}

// The panel shows at once; its picture joins it when it arrives, if the
// panel still shows the same article.
void WebArticleViewController::showArticlePreview() {
    auto root = parent();
    if (!root) {
        return;
    }
    _articlePreview->setHidden(false);
    _articlePreviewIndicator->startAnimating();
    _articlePreviewTitle->setText(root->getTitle(_articleId));
    std::string picture = root->getImage(_articleId);
    // The last article's picture is cleared first, so it never shows beside the new title.
    _articlePreviewImage->setImage(nullptr);
    if (isAddress(picture)) {
        // The id is bound in with the call, so previewPictureDidArrive can drop a picture that
        // arrives after the panel has moved on.
        URLFetch::fetch(URLRequest(picture, loadTimeout),
                        bindWeak(sharedAs<WebArticleViewController>(),
                                 &WebArticleViewController::previewPictureDidArrive, _articleId));
    }
    // The counter reads like "3 / 12": the article's position, then the count, both as the front
    // page's script gives them.
    _articlePreviewCounter->setText(stringWithFormat("%@ / %@", {root->getPosition(_articleId), root->getCount()}));
}

void WebArticleViewController::previewPictureDidArrive(const std::string& articleId, URLConnection::Result fetched) {
    // A stale article id or a failed fetch leaves the panel without a picture.
    if (articleId != _articleId || !fetched.succeeded()) {
        return;
    }
    _articlePreviewImage->setImage(Image::imageWithData(fetched.data));
}

// MARK: - Sharing

std::string WebArticleViewController::evaluate(const std::string& script) {
    // Runs the script in whatever page the web view shows right now.
    return _theWebView->stringByEvaluatingJavaScriptFromString(script);
}

void WebArticleViewController::didPressShareButton() {
    std::string picture = evaluate(pictureScript);
    std::string title = WebArticleSharing::titleOfPage(evaluate(titleScript));
    std::string lead = evaluate(leadScript);
    auto hosts = _linkPolicy.hosts();
    // A page outside the broadcaster's domain gives no link, and then nothing is shared.
    auto link = WebArticleSharing::linkFor(_theWebView->URL(), hosts.domain,
                                           VelaDeploymentHosts::hostForRole("mainWeb"));
    if (!link) {
        return;
    }
    // The article number goes in as an integer, and it is 0 when the address names none.
    _shareViewController->setValuesForSharing(
        WebArticleSharing::cleaned(title), WebArticleSharing::cleaned(lead), link->address, picture,
        Value(static_cast<std::int64_t>(WebArticleSharing::numberOf(link->articleNumber))), _categoryName,
        localizedString("Nyheter"));
    _shareViewController->setRecipientEmail("");
    // The sharing object is shared by all screens, so it is pointed back at this one before
    // sharing.
    _shareViewController->setDelegate(sharedAs<WebArticleViewController>());
    _shareViewController->setParentVC(sharedAs<ViewController>());
    _shareViewController->share(_shareButton);
}

// The tweet's picture is fetched first; the composer opens when it has
// arrived or could not be had.
void WebArticleViewController::twitterIOS5() {
    std::string picture = evaluate(pictureScript);
    auto self = sharedAs<WebArticleViewController>();
    // When the page has no picture address, the composer opens at once without a picture.
    if (!isAddress(picture)) {
        composeTweet(nullptr);
        return;
    }
    // The screen is held weakly. If it is gone when the fetch ends, no composer opens.
    URLFetch::fetch(URLRequest(picture, loadTimeout), [page = std::weak_ptr(self)](URLConnection::Result fetched) {
        if (auto shown = page.lock()) {
            shown->composeTweet(fetched.succeeded() ? Image::imageWithData(fetched.data) : nullptr);
        }
    });
}

void WebArticleViewController::composeTweet(const std::shared_ptr<Image>& image) {
    std::string title = WebArticleSharing::titleOfPage(evaluate(titleScript));
    // Unlike the share button, a tweet is still composed for a page outside the domain. It then
    // carries the page's own address and no number.
    auto link = WebArticleSharing::linkFor(_theWebView->URL(), _linkPolicy.hosts().domain,
                                           VelaDeploymentHosts::hostForRole("mainWeb"))
                    .value_or(WebArticleSharing::Link{"", _theWebView->URL()});
    auto composer = std::make_shared<TweetComposeViewController>();
    if (image) {
        composer->addImage(image);
    }
    composer->addURL(link.address);
    composer->setInitialText(title);
    std::weak_ptr<WebArticleViewController> page = sharedAs<WebArticleViewController>();
    std::string number = link.articleNumber;
    // The handler holds the screen weakly. The number and title are copied in for tracking.
    composer->setCompletionHandler([page, number, title](TweetComposeViewController::Result result) {
        auto shown = page.lock();
        if (!shown) {
            return;
        }
        // Only a finished tweet brings the confirmation and the tracked path, such as
        // "/splash/share/twitter/Article/id/12345 - Headline". A cancelled one just closes the
        // composer.
        if (result == TweetComposeViewController::Result::Done) {
            auto alert = std::make_shared<AlertView>("", localizedString("Article shared on Twitter"), nullptr,
                                                     localizedString("Ok"));
            alert->show();
            trackPageview(stringWithFormat("/splash/share/twitter/%@/id/%@ - %@", {"Article", number, title}));
        }
        shown->dismissModalViewControllerAnimated(true);
    });
    presentModalViewController(composer, true);
}

// Page views from this screen are counted the same way as on the other article screens.
void WebArticleViewController::trackPageview(const std::string& path) { ArticleScreenSupport::trackPageview(path); }
