/*
 * Shows the statistics site in a web view, fetching each page itself rather than letting the web
 * view navigate. showPage settles the address on the main thread, adding or clearing the More
 * marker. It fetches on the screen's queue with the site's user agent and passes the body through
 * StoredPageKeeper for offline reading. The result goes back to showFetchedPage on the main loop.
 * shouldStartLoadWithRequest sorts each navigation: the More back link, favourite offers sent to
 * the favourites tab, programme ids handed to the stream resolver, site links fetched again
 * through showPage, and anything else played as a movie. The _sACP flag is set before each HTML
 * load the screen makes itself and lets that load through.
 */
#include "Classes/services/StatsViewController.h"

#include <cstdlib>

#include "Classes/offline/StoredPageKeeper.h"
#include "Classes/services/FavouriteViewController.h"
#include "Classes/services/StatsTabs.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "format/Regex.h"
#include "helpers/GXURLBuilder.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/MoviePlayerController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

// The parameter that tells the site the tab sits under More, so that its
// pages offer the way back to the More list.
constexpr const char* showMoreKey = "showMore";
// The same text serves as key and value, giving "showMore=showMore".
constexpr const char* showMoreValue = "showMore";
constexpr int notFoundStatus = 404;
// The parameter a favourite's address carries.
constexpr const char* fromFavouriteKey = "fromFav";

// Answers the first capture group of the first match, or empty when nothing matches; the pattern
// is compiled on every call.
std::string capture(const char* pattern, const std::string& text, bool caseInsensitive = false) {
    std::uint32_t options = 0;
    if (caseInsensitive) {
        options = format::Regex::CaseInsensitive;
    }
    auto regex = format::Regex::compile(pattern, options);
    return regex.firstCapture(text).value_or("");
}

bool containsIgnoringCase(const std::string& text, const char* pattern) {
    return format::Regex::compile(pattern, format::Regex::CaseInsensitive).isMatchedIn(text);
}

// Searches again from the same place after each erase, so every occurrence goes: removing "&a"
// from "x&a&a&b" leaves "x&b".
void removeAll(std::string& text, const std::string& piece) {
    if (piece.empty()) {
        return;
    }
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
        text.erase(at, piece.size());
    }
}

// Components are given as 0–255 in the stats dictionary: navBarRed 255 becomes 1.0 and 51 becomes
// 0.2.
Color navigationBarColour(const Value& stats) {
    return Color::colorWithRed(stats["navBarRed"].real() / 255, stats["navBarGreen"].real() / 255,
                               stats["navBarBlue"].real() / 255, 1);
}

}  // namespace

StatsViewController::StatsViewController(const Value& defines) : _defines(defines) {
    const Value& stats = _defines["stats"];
    _url = stats["url"].string();
    // _urlString keeps the start address for the 404 page's link, while _url follows the reader.
    _urlString = _url;
    _baseURL = stats["baseURL"].string();
    _userAgent = stats["userAgent"].string();
    setTitle(localizedString("Statistics"));
    // The overlay and spinner are built once here; showOverlay and removeOverlay only add and
    // remove them.
    _actView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    _actView->setFrame(Rect(140, 180, 25, 25));
    _overlay = std::make_shared<View>(Rect(0, 0, 320, 480));
    _overlay->setBackgroundColor(Color::blackColor());
    _overlay->setAlpha(0.7);
}

// Cancels queued fetches and drops the notification observer. A fetch already running posts back
// only through a weak reference.
StatsViewController::~StatsViewController() {
    if (_operationQueue) {
        _operationQueue->cancelAllOperations();
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

void StatsViewController::viewDidLoad() {
    _statsView = std::make_shared<WebView>(Rect(0, 0, 320, 385));
    _statsView->setDataDetectorTypes(WebView::DataDetectorTypeLink);
    Color background = navigationBarColour(_defines["stats"]);
    view()->setBackgroundColor(background);
    _statsView->setBackgroundColor(background);
    _statsView->setDelegate(sharedAs<StatsViewController>());
    // showPage does nothing until this queue exists, so a page asked for before the view loads
    // waits for the first appearance.
    _operationQueue = std::make_shared<OperationQueue>();
    _statsView->setHidden(true);
    view()->addSubview(_statsView);
}

void StatsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    _appear = true;
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
    }
    // The index is looked up on every appearance, because the tab may now sit under More or
    // outside it.
    int previous = _lastStatsNavConInd;
    _lastStatsNavConInd = StatsTabs::indexOf(StatsTabs::statsTab);
    _isUnderMore = _lastStatsNavConInd >= StatsTabs::tabsBeforeMore;
    // The page is fetched on the first appearance and after setURL; otherwise the web view keeps
    // the page it shows.
    if (!_hasAppeared || _setURL) {
        queueShowPage();
        _hasAppeared = true;
        _setURL = false;
    }
    // An index that changed since the last appearance means the tab moved into or out of More, so
    // the page is fetched again with the marker to match. The first appearance, when previous is
    // -1, does not count here.
    if (previous >= 0 && previous != _lastStatsNavConInd) {
        queueShowPage();
    }
}

// The parameters go into the address's query whatever it holds already, so
// that an address without one gets "?showMore=showMore", never a path.
std::string StatsViewController::withShowMore(const std::string& url, bool underMore) {
    GXURLBuilder address(url);
    address.setValue(underMore ? Value(showMoreValue) : Value(), showMoreKey);
    return address.string();
}

// A page opened from a favourite is the page the reader visited before: its
// mark is left out of the name it is kept under for reading offline.
std::string StatsViewController::storedPageAddress(const std::string& url) {
    // Both the More marker and the favourite mark are cleared. The same page opened under More, or
    // from a favourite, is therefore kept under one name.
    GXURLBuilder address(withShowMore(url, false));
    address.setValue(Value(), fromFavouriteKey);
    return address.string();
}

std::string StatsViewController::pageBaseAddress(const std::string& url, unsigned randomNumber) {
    GXURLBuilder address(url);
    // A fresh "rand" value is added on every fetch, so the base address the HTML is loaded with
    // differs each time.
    address.setValue(Value(std::to_string(randomNumber)), "rand");
    return address.string();
}

void StatsViewController::queueShowPage() { showPage(); }

// The address is settled on the main thread; the fetch runs on the screen's
// queue, one at a time, and its page goes back to the main thread.
void StatsViewController::showPage() {
    if (!_operationQueue) {
        return;
    }
    // The view stays hidden until webViewDidFinishLoad, so the old page is not shown while the new
    // one is fetched.
    _statsView->setHidden(true);
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    // The marker is set or cleared on _url itself, so addresses built from it later carry the
    // current state.
    _url = withShowMore(_url, _isUnderMore);
    std::string baseAddress = pageBaseAddress(_url, Random::uniform(1u << 30));
    URLRequest request(_url, FetchLimits::waitSeconds);
    request.setValue(_userAgent, "User-Agent");
    std::string pageAddress = storedPageAddress(_url);
    std::weak_ptr<StatsViewController> weak = sharedAs<StatsViewController>();
    // The request and addresses are copied into the closures, and the work on the queue reads no
    // member of the screen.
    _operationQueue->addOperation([weak, request, baseAddress, pageAddress] {
        URLConnection::Result result = URLConnection::sendSynchronousRequest(request);
        int status = result.response ? result.response->statusCode() : 0;
        std::string body(result.data.begin(), result.data.end());
        // A 404 skips the offline keeper and gets the fixed not-found page. Any other status,
        // including 0 when there is no response, is left to StoredPageKeeper to choose the body.
        if (status != notFoundStatus) {
            body = StoredPageKeeper::pageToShow(pageAddress, status, result.response ? result.response->MIMEType() : "",
                                                body, StoredPageKeeper::Emphasis::headline);
        }
        RunLoop::main().post([weak, status, body, baseAddress] {
            // The activity indicator is turned off even when the screen is gone, so it does not
            // stay on.
            Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
            if (auto self = weak.lock()) {
                self->showFetchedPage(status, body, baseAddress);
            }
        });
    });
}

void StatsViewController::showFetchedPage(int status, const std::string& body, const std::string& baseAddress) {
    // Set before loading, so shouldStartLoadWithRequest lets through the navigation this load
    // starts.
    _sACP = true;
    if (status == notFoundStatus) {
        _statsView->loadHTMLString("404<br><a href='" + _urlString + "'>" + localizedString("To frontpage") + "</a>",
                                   _baseURL);
    } else {
        _statsView->loadHTMLString(body, baseAddress);
    }
}

void StatsViewController::setURL(const std::string& path) {
    // Only a query or a path of the site: the text goes after "baseURL" and
    // must not turn into another host ("@host", "//host").
    std::string safe = path;
    // Strips every leading slash, at sign or backslash: "//host/x" becomes "host/x" and "@host"
    // becomes "host".
    while (!safe.empty() && (safe[0] == '/' || safe[0] == '@' || safe[0] == '\\')) {
        safe.erase(0, 1);
    }
    if (isViewLoaded()) {
        _statsView->setHidden(true);
    }
    // _sACP and _setURL are set before the blank load, so that load is let through and the next
    // appearance fetches the new address.
    _sACP = true;
    _setURL = true;
    showOverlay();
    // The blank page clears the old one from view; a screen not loaded yet has none.
    if (_statsView) {
        _notShowView = true;
        // _notShowView makes webViewDidFinishLoad keep the view hidden and the overlay up for this
        // blank page.
        _statsView->loadHTMLString("", "");
    }
    // Nothing is fetched here; viewWillAppear fetches the page because _setURL is set.
    _url = _defines["stats"]["baseURL"].string() + safe;
}

void StatsViewController::reload() {
    if (_statsView) {
        _statsView->reload();
    }
}

void StatsViewController::showOverlay() {
    // A screen not loaded yet has no view to cover.
    if (!isViewLoaded()) {
        return;
    }
    view()->addSubview(_overlay);
    view()->addSubview(_actView);
    _actView->startAnimating();
}

void StatsViewController::removeOverlay() {
    _actView->stopAnimating();
    _actView->removeFromSuperview();
    _overlay->removeFromSuperview();
}

void StatsViewController::webViewDidFinishLoad(WebView& webView) {
    _appear = false;
    googleAnalytics(webView);
    // The blank page from setURL ends here: the view stays hidden and the overlay stays until the
    // real page has loaded.
    if (_notShowView) {
        _notShowView = false;
        return;
    }
    _statsView->setHidden(false);
    removeOverlay();
}

void StatsViewController::googleAnalytics(WebView& webView) {
    // Both titles are joined; when the escaped text is empty, no pageview is recorded.
    std::string title = webView.stringByEvaluatingJavaScriptFromString("document.body.title") +
                        webView.stringByEvaluatingJavaScriptFromString("document.getElementById('GA').title");
    std::string escaped = GXPercentEscapes::stringByAddingPercentEscapes(title);
    if (escaped.empty()) {
        return;
    }
    GANTrackerError error;
    if (!GANTracker::sharedTracker()->trackPageview(escaped, &error)) {
        Log::line("Feil: " + error.description());
    }
}

bool StatsViewController::isInsideSite(const std::string& address) const {
    return !_baseURL.empty() && address.rfind(_baseURL, 0) == 0 &&
           address.find_first_of(" \\@", _baseURL.size()) == std::string::npos;
}

bool StatsViewController::shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType) {
    const std::string& address = request.URL();
    // The site's link back to the More list shows the bar again and pops the More navigation to
    // its list; the web view loads nothing.
    if (address == _baseURL + "showMore") {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, false);
        }
        if (auto tabs = StatsTabs::tabBar(); tabs && tabs->moreNavigationController()) {
            tabs->moreNavigationController()->popToRootViewControllerAnimated(true);
        }
        return false;
    }
    _lastURLString = address;
    // Any address containing "fav=true" is a favourite offer; it goes to the favourites tab and
    // the web view stays on its page.
    if (address.find("fav=true") != std::string::npos) {
        offerFavourite(address);
        return false;
    }
    std::string progId = capture("progId=(.*?)(&|$)", address);
    std::string liveProgId = capture("liveProgId=(.*?)(&|$)", address);
    // An address with liveProgId goes to the live branch below, even when it also carries progId.
    // std::atoi turns a non-numeric id into 0. The resolver answers this screen, which is set as
    // its receiver through a weak pointer.
    if (format::Regex::compile("progId=(.*?)(&|$)").isMatchedIn(address) &&
        address.find("liveProgId=") == std::string::npos) {
        Log::line("progId: " + progId);
        auto resolver = VelaStreamResolver::sharedResolver();
        resolver->setReceiver(std::weak_ptr<StreamReceiver>(sharedAs<StatsViewController>()));
        resolver->resolveStreamForProgId(std::atoi(progId.c_str()));
        return false;
    }
    if (format::Regex::compile("liveProgId=(.*?)(&|$)").isMatchedIn(address)) {
        auto resolver = VelaStreamResolver::sharedResolver();
        resolver->setReceiver(std::weak_ptr<StreamReceiver>(sharedAs<StatsViewController>()));
        resolver->resolveStreamForProgId(std::atoi(liveProgId.c_str()));
        return false;
    }
    // Handles site addresses, the blank page and, right after a load the screen started itself, an
    // empty address.
    if (isInsideSite(address) || address == "about:blank" || (_sACP && address.empty())) {
        if (!_notShowView) {
            showOverlay();
        }
        // A load the screen started proceeds once. A site link the reader follows is not loaded by
        // the web view; it is fetched again through showPage with the user agent and offline
        // keeping.
        if (_sACP) {
            _sACP = false;
            return true;
        }
        _url = address;
        queueShowPage();
        return false;
    }
    // Outside the site, a load the screen started itself still proceeds, once.
    if (_sACP) {
        // The fetched page's own HTML, loaded with its base address.
        _sACP = false;
        return true;
    }
    // Any other address is taken as media: it becomes _url and is played in a movie player.
    _url = address;
    play(address);
    return false;
}

void StatsViewController::playStreamURL(const std::string& streamURL, int) {
    // An empty stream address from the resolver shows the reader an error instead of playing.
    if (streamURL.empty()) {
        auto alert = std::make_shared<AlertView>(localizedString("Error"),
                                                 localizedString("An error has occured. \nPlease try again later"),
                                                 nullptr, localizedString("OK"));
        alert->show();
        return;
    }
    play(streamURL);
}

void StatsViewController::play(const std::string& address) {
    // A new player replaces any earlier one. The finish notification is observed only from this
    // player's movie player, and the handler is bound weakly.
    _player = std::make_shared<MoviePlayerViewController>(address);
    NotificationCenter::defaultCenter().addObserver(
        sharedAs<StatsViewController>(), MoviePlayerController::PlaybackDidFinishNotification,
        bindWeak(std::weak_ptr<StatsViewController>(sharedAs<StatsViewController>()),
                 &StatsViewController::moviePlayBackDidFinish),
        _player->moviePlayer());
    presentModalViewController(_player, true);
}

void StatsViewController::moviePlayBackDidFinish() {
    // Ignores a finish notification that arrives after the player has already been let go.
    if (!_player) {
        return;
    }
    NotificationCenter::defaultCenter().removeObserver(this, MoviePlayerController::PlaybackDidFinishNotification);
    _player->moviePlayer()->stop();
    // Dismisses only while the player is still the presented screen, so another modal screen is
    // left alone.
    if (presentedViewController() == _player) {
        dismissModalViewControllerAnimated(true);
    }
    _player.reset();
}

std::optional<Value> StatsViewController::favouriteCandidateForLink(const std::string& link) {
    // Example: for "…?page=Team&teamId=42&favText=Lag%20A&fav=true", favText is "Lag A" and type
    // is "2". uniqueId is "teamId=42", because the key is part of the capture. url is
    // "?page=Team&teamId=42&fromFav=true". A link naming none of the three pages gets an empty
    // type and id.
    std::string rawText = capture("favText=(.*?)(&|$)", link);
    std::string favText = GXPercentEscapes::stringByReplacingPercentEscapes(rawText).value_or(rawText);
    std::string type;
    std::string uniqueId;
    if (containsIgnoringCase(link, "page=Tournament")) {
        type = "1";
        uniqueId = capture("(tournamentId=(.*?))(&|$)", link, true);
    } else if (containsIgnoringCase(link, "page=Team")) {
        type = "2";
        uniqueId = capture("(teamId=(.*?))(&|$)", link, true);
    } else if (containsIgnoringCase(link, "page=Player")) {
        type = "3";
        uniqueId = capture("(playerId=(.*?))(&|$)", link, true);
    }
    // The greedy match takes the query from the last '?'; a link without one offers no favourite.
    auto query = format::Regex::compile("^.*(\\?.*)$").firstCapture(link);
    if (!query) {
        return std::nullopt;
    }
    std::string url = *query;
    // Removing "&fromFav=true" before appending it keeps the mark from doubling when a favourite's
    // own page is offered again.
    removeAll(url, "&favText=" + rawText);
    removeAll(url, "&fav=true");
    removeAll(url, "&fromFav=true");
    url += "&fromFav=true";
    return Value{{"favText", favText}, {"type", type}, {"url", url}, {"uniqueId", uniqueId}};
}

void StatsViewController::offerFavourite(const std::string& link) {
    // Without a favourites tab the offer is dropped and the page stays.
    int favouriteIndex = StatsTabs::indexOf(StatsTabs::favouriteTab);
    if (favouriteIndex < 0) {
        return;
    }
    auto candidate = favouriteCandidateForLink(link);
    if (!candidate) {
        return;
    }
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
    }
    // The tab is selected before its top screen is looked up. When that screen is not a
    // FavouriteViewController, the candidate is dropped.
    StatsTabs::tabBar()->setSelectedIndex(favouriteIndex);
    auto favourites = std::dynamic_pointer_cast<FavouriteViewController>(
        StatsTabs::topScreenOf(StatsTabs::favouriteTab));
    if (!favourites) {
        return;
    }
    favourites->setFavouriteCandidate(*candidate);
    // The candidate is set first, because favouriteQuestion asks the reader about the stored
    // candidate.
    favourites->favouriteQuestion();
}
