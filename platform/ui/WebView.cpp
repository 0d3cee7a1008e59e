/*
 * Runs a page's load from request to finish. Each way in (loadRequest, the HTML-string loads,
 * reload, back and forward, links, forms and scripts) builds a Navigation and hands it to
 * navigate. navigate asks the delegate and passes addresses it cannot load to the application.
 * begin ends any load in progress and starts either a WebDocumentLoad or a posted arrival of text.
 * documentArrived builds a Page (parsed document plus script context), records history and shows
 * it; loadSubresources then fetches what the page refers to, and runScriptsAndFinish runs the
 * scripts and reports the finish. The counter _generation is raised whenever a load starts or
 * ends, and every asynchronous callback and every return from the delegate checks it against the
 * value it was given.
 */
#include "platform/ui/WebView.h"

#include <algorithm>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/WebDocumentLoad.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebFormSubmission.h"
#include "platform/ui/WebPageResources.h"
#include "platform/ui/WebResourceLoader.h"
#include "platform/ui/WebScriptContext.h"
#include "platform/ui/WebText.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

namespace {

// Used as the address of a page built from text with no base URL, and of the empty page that a
// script evaluation makes when there is no page.
constexpr const char* blankAddress = "about:blank";

// The cancellation error the delegate gets when a load is stopped or replaced by another.
Error interruptedError(const std::string& URL) { return Error::fromURLError(URLError(URLError::Cancelled, URL)); }

}  // namespace

std::string nameOfNavigationType(WebViewNavigationType type) {
    switch (type) {
        case WebViewNavigationType::LinkClicked:
            return "link clicked";
        case WebViewNavigationType::FormSubmitted:
            return "form submitted";
        case WebViewNavigationType::BackForward:
            return "back/forward";
        case WebViewNavigationType::Reload:
            return "reload";
        case WebViewNavigationType::FormResubmitted:
            return "form resubmitted";
        case WebViewNavigationType::Other:
            return "other";
    }
    // Reached only for a value outside the listed enumerators.
    return "other";
}

// All that one shown page consists of. The view holds it in _page, and the load steps work on a
// local shared_ptr copy, so a page replaced during a step lives until that step returns.
struct WebView::Page {
    URLRequest request;
    std::optional<std::string> html;  // a page from text
    std::string source;               // the document as it arrived, before its scripts ran
    std::optional<URLResponse> response;
    std::shared_ptr<HTMLDocument> document;
    std::unique_ptr<WebScriptContext> scripts;
    // Listed when the page is made, before any script runs, so script elements that scripts add
    // later are neither fetched nor run.
    std::vector<int> scriptElements;  // in document order, as the page arrived
    std::vector<std::string> subresourceURLs;
};

// One requested load. While it is in flight a copy lives in _pending, and an accepted redirect
// rewrites its request.
struct WebView::Navigation {
    Navigation(URLRequest request, WebViewNavigationType type, std::optional<std::string> html = std::nullopt,
               int historyIndex = -1, bool replacesEntry = false)
        : request(std::move(request)),
          type(type),
          html(std::move(html)),
          historyIndex(historyIndex),
          replacesEntry(replacesEntry) {}

    URLRequest request;
    WebViewNavigationType type = WebViewNavigationType::Other;
    std::optional<std::string> html;
    // Stays -1 for anything that is not a move back or forward.
    int historyIndex = -1;       // back/forward: the history entry it goes to
    bool replacesEntry = false;  // reloads: the page takes the current entry's place
};

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(const Rect& frame)
    : View(frame),
      _scrollView(std::make_shared<ScrollView>(Rect(0, 0, frame.size.width, frame.size.height))),
      _loopTurnLimit(WebScriptContext::defaultLoopTurnLimit) {
    // The scroll view fills the view at its origin, and its content starts out exactly the frame's
    // size.
    _scrollView->setContentSize(frame.size);
    addSubview(_scrollView);
}

WebView::~WebView() {
    if (_mainLoad) {
        // Ends the main document load still in flight; the delegate is not told.
        _mainLoad->cancel();
    }
}

std::string WebView::userAgent() {
    // The device's system version, with dots turned into underscores ("5.1.1" becomes "5_1_1"),
    // set inside a fixed mobile user-agent string.
    std::string version = Device::currentDevice()->systemVersion();
    std::replace(version.begin(), version.end(), '.', '_');
    return "Mozilla/5.0 (iPhone; CPU iPhone OS " + version +
           " like Mac OS X) AppleWebKit/534.46 (KHTML, like Gecko) Mobile/9B176";
}

void WebView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    _scrollView->setFrame(Rect(0, 0, frame.size.width, frame.size.height));
    Size content = _scrollView->contentSize();
    // Width follows the frame, but content height never drops below it: content 320×1200 with a
    // new 480×300 frame becomes 480×1200, and with a 480×1500 frame becomes 480×1500.
    _scrollView->setContentSize(Size{frame.size.width, std::max(content.height, frame.size.height)});
}

void WebView::setDetectsPhoneNumbers(bool detects) {
    _dataDetectorTypes = detects ? (_dataDetectorTypes | DataDetectorTypePhoneNumber)
                                 : (_dataDetectorTypes & ~DataDetectorTypePhoneNumber);
}

void WebView::setScriptLoopTurnLimit(long turns) {
    // Stored for pages made later, and also applied to the context of the page shown now.
    _loopTurnLimit = turns;
    if (_page) {
        _page->scripts->setLoopTurnLimit(turns);
    }
}

const std::optional<URLResponse>& WebView::response() const {
    // A function-local static, so the reference returned is still valid when no page exists.
    static const std::optional<URLResponse> none;
    return _page ? _page->response : none;
}

// ---- starting navigations

void WebView::loadRequest(const URLRequest& request) {
    MainThread::check("WebView::loadRequest");
    navigate(Navigation{request, WebViewNavigationType::Other, std::nullopt, -1});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    MainThread::check("WebView::loadHTMLString");
    // The HTML travels in the navigation, so nothing is fetched; an empty base URL becomes
    // about:blank.
    navigate(Navigation{URLRequest(baseURL.empty() ? blankAddress : baseURL), WebViewNavigationType::Other, html, -1});
}

void WebView::replaceWithHTMLString(const std::string& html, const std::string& baseURL) {
    MainThread::check("WebView::replaceWithHTMLString");
    navigate(
        Navigation{URLRequest(baseURL.empty() ? blankAddress : baseURL), WebViewNavigationType::Other, html, -1, true});
}

void WebView::reload() {
    MainThread::check("WebView::reload");
    // Nothing was ever requested, so there is nothing to reload.
    if (_currentRequest.URL().empty()) {
        return;
    }
    // A POST is offered to the delegate as a resubmission, so the delegate can refuse to send the
    // form again. The stored HTML goes along, so a page from text is rebuilt from its text instead
    // of being fetched.
    auto type = _currentRequest.HTTPMethod() == "POST" ? WebViewNavigationType::FormResubmitted
                                                       : WebViewNavigationType::Reload;
    navigate(Navigation{_currentRequest, type, _currentHTML, -1, true});
}

void WebView::stopLoading() {
    MainThread::check("WebView::stopLoading");
    // Does nothing unless a load is in progress; otherwise the delegate gets the cancellation
    // error.
    interruptLoad();
}

bool WebView::canGoBack() const { return _history.canGoBack(); }

bool WebView::canGoForward() const { return _history.canGoForward(); }

void WebView::goBack() {
    MainThread::check("WebView::goBack");
    if (canGoBack()) {
        // The history position is not moved here but by recordInHistory when the page arrives, so
        // a refused or failed move back leaves the position where it was.
        int index = _history.index() - 1;
        const WebHistory::Entry& entry = _history.entry(index);
        navigate(Navigation{entry.request, WebViewNavigationType::BackForward, entry.html, index});
    }
}

void WebView::goForward() {
    MainThread::check("WebView::goForward");
    if (canGoForward()) {
        int index = _history.index() + 1;
        const WebHistory::Entry& entry = _history.entry(index);
        navigate(Navigation{entry.request, WebViewNavigationType::BackForward, entry.html, index});
    }
}

bool WebView::askDelegate(const URLRequest& request, WebViewNavigationType type) {
    // Holds the view alive in case the delegate drops the last other reference to it during the
    // callback. With no delegate every request is allowed.
    auto keep = sharedAs<WebView>();
    auto delegate = _delegate.lock();
    return !delegate || delegate->shouldStartLoadWithRequest(*this, request, type);
}

void WebView::navigate(Navigation navigation) {
    // The main document's address is its own address, for the delegate and for the load alike.
    navigation.request.setMainDocumentURL(navigation.request.URL());
    if (!askDelegate(navigation.request, navigation.type)) {
        return;
    }
    const std::string& URL = navigation.request.URL();
    // The delegate is asked even about addresses that are handed over. Pages from text and about:
    // addresses load here, and any other scheme that is not http or https goes to the application:
    // "mailto:x" is handed over, "about:blank" is loaded.
    if (!navigation.html && !WebText::isFetched(URL) && WebText::schemeOf(URL) != "about") {
        handOver(navigation.request);
        return;
    }
    begin(navigation);
}

// Addresses a web view does not load itself go to the application that
// answers them (mail, the store), as on the phone.
void WebView::handOver(const URLRequest& request) {
    auto application = Application::sharedApplication();
    // Nothing is interrupted in either branch: the page shown, _loading and the load in progress
    // all stay as they were.
    if (application->canOpenURL(request.URL())) {
        application->openURL(request.URL());
        return;
    }
    auto keep = sharedAs<WebView>();
    if (auto delegate = _delegate.lock()) {
        delegate->didFailLoadWithError(*this, Error::fromURLError(URLError(URLError::UnsupportedURL, request.URL())));
    }
}

void WebView::begin(const Navigation& navigation) {
    auto keep = sharedAs<WebView>();
    // The old load is ended before the counter is raised, so its delegate hears of the
    // cancellation and its pending callbacks become stale.
    interruptLoad();
    int generation = ++_generation;
    _currentRequest = navigation.request;
    _currentHTML = navigation.html;
    _pending = std::make_unique<Navigation>(navigation);
    _loading = true;
    // The delegate may re-enter here, for example by stopLoading or by a new navigate, and either
    // of those raises _generation.
    if (auto delegate = _delegate.lock()) {
        delegate->webViewDidStartLoad(*this);
    }
    if (generation != _generation) {
        return;  // the delegate stopped it or started another
    }
    // An about: address with no text arrives as an empty document.
    if (navigation.html || !WebText::isFetched(navigation.request.URL())) {
        // Pages from text arrive on the next turn, like any other.
        RunLoop::main().post(bindWeak(keep, &WebView::documentArrived, generation, navigation.html.value_or(""),
                                      std::optional<URLResponse>()));
        return;
    }
    URLRequest request = navigation.request;
    // A User-Agent the caller set is kept; only a missing one is filled in.
    if (request.valueForHTTPHeaderField("User-Agent").empty()) {
        request.setValue(userAgent(), "User-Agent");
    }
    std::weak_ptr<WebView> weak = keep;
    WebDocumentLoad::Events events;
    // A view that no longer exists answers no request to the redirect.
    events.redirect = [weak, generation](const URLRequest& next) -> std::optional<URLRequest> {
        auto view = weak.lock();
        return view ? view->redirect(generation, next) : std::nullopt;
    };
    // Bound weakly and tagged with the generation, so a destroyed view or a replaced load ignores
    // them.
    events.arrived = bindWeak(weak, &WebView::documentArrived, generation);
    events.failed = bindWeak(weak, &WebView::documentFailed, generation);
    _mainLoad = WebDocumentLoad::start(request, std::move(events));
}

void WebView::interruptLoad() {
    if (!_loading) {
        return;
    }
    endLoadWithError(interruptedError(_currentRequest.URL()));
}

void WebView::endLoadWithError(const Error& error) {
    auto keep = sharedAs<WebView>();
    // Raised first, so that every callback still pending for this load (redirect, posted arrival,
    // resource completion) finds a stale generation and does nothing.
    ++_generation;
    _loading = false;
    _pending.reset();
    if (_mainLoad) {
        _mainLoad->cancel();
    }
    _mainLoad.reset();
    if (_resources) {
        _resources->cancel();
        _resources.reset();
    }
    // The page shown before stays, and with it its request; without one the
    // failed request stays current, so that a reload tries it again.
    if (_page && !_page->request.URL().empty() && !_history.isEmpty()) {
        _currentRequest = _page->request;
        _currentHTML = _page->html;
    }
    // Told last, once the view's state is settled, so the delegate may start another load from
    // inside this callback.
    if (auto delegate = _delegate.lock()) {
        delegate->didFailLoadWithError(*this, error);
    }
}

// ---- the main document's load

std::optional<URLRequest> WebView::redirect(int generation, const URLRequest& request) {
    // A redirect is checked like a fresh navigation of type Other. If it is refused, the load ends
    // with WebKitErrorDomain code 102. If it is accepted, the new address becomes current and
    // becomes the pending request, so history records where the load ended up.
    if (generation != _generation) {
        return std::nullopt;
    }
    URLRequest next = request;
    next.setMainDocumentURL(next.URL());
    bool allowed = askDelegate(next, WebViewNavigationType::Other);
    if (generation != _generation) {
        return std::nullopt;  // the delegate started another load, which ended this one
    }
    if (!allowed) {
        endLoadWithError(Error("WebKitErrorDomain", 102, "Frame load interrupted"));
        return std::nullopt;
    }
    _currentRequest = next;
    if (_pending) {
        _pending->request = next;
    }
    return next;
}

void WebView::documentFailed(int generation, const Error& error) {
    // A failure of a load that is stale or already ended is dropped.
    if (generation != _generation || !_loading) {
        return;
    }
    endLoadWithError(error);
}

void WebView::documentArrived(int generation, const std::string& body, const std::optional<URLResponse>& response) {
    if (generation != _generation || !_loading || !_pending) {
        return;
    }
    auto keep = sharedAs<WebView>();
    _mainLoad.reset();
    Navigation navigation = *_pending;
    std::string html = body;
    std::string encoding;
    if (response) {
        encoding = response->textEncodingName();
        std::string type = response->MIMEType();
        // Plain text is escaped and wrapped in pre, so "a<b" shows as "a<b" rather than as a tag.
        // Any image/ type becomes a page holding one img element that points at the address
        // itself. Every other type is parsed as it arrived, in the response's encoding.
        if (type == "text/plain") {
            html = "<html><head></head><body><pre>" + WebText::escapedForHTML(body) + "</pre></body></html>";
        } else if (type.rfind("image/", 0) == 0) {
            html = "<html><head></head><body><img src=\"" + WebText::escapedForHTML(navigation.request.URL()) +
                   "\"></body></html>";
        }
    }
    auto page = makePage(html, navigation.request.URL(), encoding);
    // makePage keeps only the address; this restores the full request (method, body, headers), so
    // a reload sends it again.
    page->request = navigation.request;
    page->html = navigation.html;
    page->source = html;
    page->response = response;

    // History and the shown page change before subresources load, so the page is shown before its
    // scripts have run.
    recordInHistory(navigation);
    commit(page);
    loadSubresources(generation);
}

void WebView::recordInHistory(const Navigation& navigation) {
    // A move back or forward goes to its entry only while history still holds that index. A
    // replacing load swaps the current entry unless history is empty. Everything else, including a
    // move to an index history no longer holds, adds an entry.
    if (navigation.type == WebViewNavigationType::BackForward && _history.holds(navigation.historyIndex)) {
        _history.moveTo(navigation.historyIndex);
    } else if (navigation.replacesEntry && !_history.isEmpty()) {
        _history.replaceCurrent({navigation.request, navigation.html});
    } else {
        _history.add({navigation.request, navigation.html});
    }
}

std::shared_ptr<WebView::Page> WebView::makePage(const std::string& html, const std::string& URL,
                                                 const std::string& encoding) {
    auto page = std::make_shared<Page>();
    page->request = URLRequest(URL);
    page->document = HTMLDocument::parse(html, URL, encoding);
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    WebScriptContext::Host host;
    // location reports the address the page was made for. navigate and reload are bound weakly, so
    // a script cannot keep the view alive.
    host.location = [URL] { return URL; };
    host.navigate = bindWeak(weak, &WebView::scriptAssignedLocation);
    host.reload = bindWeak(weak, &WebView::scriptAskedForReload);
    host.userAgent = userAgent();
    page->scripts = std::make_unique<WebScriptContext>(page->document, std::move(host));
    page->scripts->setLoopTurnLimit(_loopTurnLimit);
    page->scriptElements = page->document->elementsByTagName("script");
    return page;
}

void WebView::commit(std::shared_ptr<Page> page) {
    // Replacing _page releases the previous page once no step holds a copy of it. The page is
    // shown scrolled to the top.
    _page = std::move(page);
    _scrollView->setContentOffset(Point{0, 0});
    setNeedsLayout();
    setNeedsDisplay();
}

void WebView::loadSubresources(int generation) {
    auto page = _page;
    const HTMLDocument& document = *page->document;
    std::vector<URLRequest> requests;
    std::map<std::string, Data> localBodies;
    // Addresses are resolved against the document. A local file that cannot be read is skipped and
    // not listed among the subresources; an address that is neither file nor http(s) is ignored.
    auto add = [&](const std::string& address) {
        std::string URL = document.resolveURL(address);
        if (page->html && WebText::schemeOf(URL) == "file") {
            // A page the application wrote itself may use the files it keeps;
            // a page from the network never reads local files.
            if (auto bytes = FileManager::contentsAtPath(WebText::localPathOf(URL))) {
                localBodies[URL] = std::move(*bytes);
                page->subresourceURLs.push_back(URL);
            }
            return;
        }
        if (!WebText::isFetched(URL)) {
            return;
        }
        URLRequest request(URL);
        request.setMainDocumentURL(page->request.URL());
        request.setValue(userAgent(), "User-Agent");
        requests.push_back(request);
        page->subresourceURLs.push_back(URL);
    };
    for (const std::string& address : WebPageResources::addresses(document, page->scriptElements)) {
        add(address);
    }
    // Frames are navigations of their own: the delegate decides on them.
    for (const std::string& source : WebPageResources::frameAddresses(document)) {
        URLRequest request(document.resolveURL(source));
        request.setMainDocumentURL(page->request.URL());
        // The delegate may start another load while deciding, so the generation is checked before
        // going on.
        bool allowed = askDelegate(request, WebViewNavigationType::Other);
        if (generation != _generation) {
            return;
        }
        if (allowed) {
            add(source);
        }
    }
    // With nothing to fetch, the scripts run now within this same call, using only the local file
    // bodies.
    if (requests.empty()) {
        runScriptsAndFinish(generation, localBodies);
        return;
    }
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    _resources = WebResourceLoader::load(requests,
                                         [weak, generation, localBodies](const std::map<std::string, Data>& fetched) {
                                             auto view = weak.lock();
                                             if (!view) {
                                                 return;
                                             }
                                             std::map<std::string, Data> bodies = fetched;
                                             bodies.insert(localBodies.begin(), localBodies.end());
                                             view->runScriptsAndFinish(generation, bodies);
                                         });
}

void WebView::runScriptsAndFinish(int generation, const std::map<std::string, Data>& bodies) {
    if (generation != _generation || !_loading) {
        return;
    }
    auto keep = sharedAs<WebView>();
    auto page = _page;
    const HTMLDocument& document = *page->document;
    int inlineNumber = 0;
    // Scripts run one by one in document order, and types that are not JavaScript are skipped. An
    // external script runs only if its body arrived, and it is named by its resolved address.
    for (int script : page->scriptElements) {
        if (!WebText::isScriptType(document.attribute(script, "type"))) {
            continue;
        }
        if (auto source = document.attribute(script, "src")) {
            auto body = bodies.find(document.resolveURL(*source));
            if (body != bodies.end()) {
                page->scripts->evaluate(std::string(body->second.begin(), body->second.end()),
                                        document.resolveURL(*source));
            }
        } else {
            // Inline scripts are numbered counting only inline JavaScript ones, so the second
            // gives "<page URL> (script 2)".
            page->scripts->evaluate(document.textContent(script),
                                    page->request.URL() + " (script " + std::to_string(++inlineNumber) + ")");
        }
    }
    page->scripts->dispatchLoad();
    // If anything during the scripts or the load event ended or replaced this load, no finish is
    // reported.
    if (generation != _generation) {
        return;
    }
    _loading = false;
    _pending.reset();
    _resources.reset();
    if (auto delegate = _delegate.lock()) {
        delegate->webViewDidFinishLoad(*this);
    }
}

// ---- scripts

void WebView::scriptAssignedLocation(const std::string& URL) {
    // Posted, so the navigation, which may replace the very page whose script is calling, starts
    // only after that script has returned.
    RunLoop::main().post(bindWeak(sharedAs<WebView>(), &WebView::navigate,
                                  Navigation{URLRequest(URL), WebViewNavigationType::Other, std::nullopt, -1}));
}

void WebView::scriptAskedForReload() {
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    RunLoop::main().post([weak] {
        // Reloads the current request with its text in place of the current entry, as type Other;
        // without a current address it does nothing.
        if (auto view = weak.lock(); view && !view->_currentRequest.URL().empty()) {
            view->navigate(
                Navigation{view->_currentRequest, WebViewNavigationType::Other, view->_currentHTML, -1, true});
        }
    });
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    MainThread::check("WebView::stringByEvaluatingJavaScriptFromString");
    if (!_page) {
        // With no page, an empty about:blank page is made to run the script in; it becomes _page
        // without any history entry or delegate call.
        _page = makePage("", blankAddress, "UTF-8");
    }
    auto page = _page;
    return page->scripts->evaluate(script, "evaluated script").result;
}

// ---- what a reader does and sees

bool WebView::tapLink(const std::string& addressOrText) {
    MainThread::check("WebView::tapLink");
    if (!_page) {
        return false;
    }
    const HTMLDocument& document = *_page->document;
    // An anchor with an href matches by its raw href, its resolved address, or its collapsed text,
    // so "  Sign\n in " matches an anchor that reads "Sign in". The first match wins.
    std::string wanted = WebText::collapsed(addressOrText);
    for (int anchor : document.elementsByTagName("a")) {
        auto href = document.attribute(anchor, "href");
        if (!href) {
            continue;
        }
        if (*href == addressOrText || document.resolveURL(*href) == addressOrText ||
            WebText::collapsed(document.textContent(anchor)) == wanted) {
            return activateLink(anchor);
        }
    }
    return false;
}

bool WebView::activateLink(int anchor) {
    auto keep = sharedAs<WebView>();
    auto page = _page;
    // A click event whose handler cancels it means the page acted on the tap itself, and nothing
    // is navigated.
    if (!page->scripts->dispatchEvent(anchor, "click")) {
        return true;  // the page handled the tap itself
    }
    std::string href = page->document->attribute(anchor, "href").value_or("");
    // A "javascript:" link in any case has the rest after its 11 characters percent-decoded and
    // run: "javascript:alert(%22x%22)" runs alert("x").
    if (WebText::lowered(href).rfind("javascript:", 0) == 0) {
        page->scripts->evaluate(WebText::percentDecoded(href.substr(11)), "link");
        return true;
    }
    navigate(
        Navigation{URLRequest(page->document->resolveURL(href)), WebViewNavigationType::LinkClicked, std::nullopt, -1});
    return true;
}

bool WebView::submitForm(const std::string& idOrName, const Value& fields) {
    MainThread::check("WebView::submitForm");
    if (!_page) {
        return false;
    }
    auto keep = sharedAs<WebView>();
    auto page = _page;
    const HTMLDocument& document = *page->document;
    int form = WebFormSubmission::findForm(document, idOrName);
    // Zero means no form has that id or name.
    if (form == 0) {
        return false;
    }
    // As with links, a submit handler that cancels the event stops the navigation, and the call
    // still counts as handled.
    if (!page->scripts->dispatchEvent(form, "submit")) {
        return true;
    }
    URLRequest request = WebFormSubmission::request(document, form, fields);
    navigate(Navigation{request, WebViewNavigationType::FormSubmitted, std::nullopt, -1});
    return true;
}

// currentHTML is the document as scripts have left it, while pageSource is the text as it arrived.
std::string WebView::currentHTML() const { return _page ? _page->document->html() : std::string(); }

std::string WebView::pageSource() const { return _page ? _page->source : std::string(); }

std::string WebView::title() const { return _page ? _page->document->title() : std::string(); }

std::vector<std::string> WebView::textLines(std::size_t maximum) const {
    return _page ? _page->document->textLines(maximum) : std::vector<std::string>();
}

const std::vector<std::string>& WebView::subresourceURLs() const {
    static const std::vector<std::string> none;
    return _page ? _page->subresourceURLs : none;
}

std::string WebView::textTreeLine() const {
    std::string line = "web view";
    if (!title().empty()) {
        line += " " + WebText::quoted(title());
    }
    if (!URL().empty()) {
        line += " " + URL();
    }
    if (_loading) {
        line += " (loading)";
    }
    return line;
}

}  // namespace platform
