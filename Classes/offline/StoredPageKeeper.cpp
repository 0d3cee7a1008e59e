/*
 * Acts as the web view's delegate and passes allowed loads through to the screen. Pages that
 * arrive whole are copied to the shelf on a queue, and failed or unusable answers are swapped for
 * a stored copy or a could-not-load page. The swap takes two steps: the shelf is searched on the
 * queue, then replacementFound loads the keeper's own HTML. That load is marked in _ownLoad so it
 * gets through, and in _failure so its outcome reaches the screen as the original failure.
 */
#include "Classes/offline/StoredPageKeeper.h"

#include "Classes/offline/LoadedPageCheck.h"
#include "Classes/offline/StoredPageShelf.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/WebText.h"
#include "platform/ui/WebView.h"

using namespace platform;

namespace {

// The web view's error for a load the screen refused part-way.
constexpr const char* webKitDomain = "WebKitErrorDomain";
constexpr int frameLoadInterrupted = 102;

// A request counts as the main document when its main-document address is empty or equals its own
// URL; only such requests can match _ownLoad or the replaced address.
bool isMainDocument(const URLRequest& request) {
    return request.mainDocumentURL().empty() || request.mainDocumentURL() == request.URL();
}

// Cancelled loads and loads reported as interrupted go to the screen unchanged instead of being
// replaced.
bool wasInterrupted(const Error& error) {
    return error.code() == URLError::Cancelled ||
           (error.domain() == webKitDomain && error.code() == frameLoadInterrupted);
}

bool isWebAddress(const std::string& address) { return WebText::isFetched(address); }

}  // namespace

std::shared_ptr<StoredPageKeeper> StoredPageKeeper::keeping(const std::shared_ptr<WebViewDelegate>& screen,
                                                            Emphasis emphasis) {
    return std::make_shared<StoredPageKeeper>(Private{}, screen, emphasis);
}

StoredPageKeeper::StoredPageKeeper(Private, const std::shared_ptr<WebViewDelegate>& screen, Emphasis emphasis)
    : _screen(screen),
      _emphasis(emphasis),
      _queue(std::make_shared<OperationQueue>(OperationQueue::Shutdown::handToMainLoop)) {}

StoredPageKeeper::~StoredPageKeeper() = default;

// Runs synchronously on the caller's thread: a good answer is stored before it is returned, and a
// status accepted by isNotFoundStatus picks the not-found reason.
std::string StoredPageKeeper::pageToShow(const std::string& address, int statusCode, const std::string& mimeType,
                                         const std::string& body, Emphasis emphasis) {
    if (LoadedPageCheck::isPage(statusCode, mimeType, body)) {
        StoredPageShelf::store(address, body);
        return body;
    }
    std::optional<StoredPage> stored = StoredPageShelf::find(address);
    return stored ? StoredPageNotice::storedCopy(*stored, emphasis)
                  : StoredPageNotice::couldNotLoad(address, StoredPageNotice::isNotFoundStatus(statusCode));
}

bool StoredPageKeeper::shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                  WebViewNavigationType navigationType) {
    // A navigation the keeper started itself passes once and skips the screen's policy; clearing
    // the mark means a later load of the same address goes to the screen again.
    if (isMainDocument(request) && !_ownLoad.empty() && request.URL() == _ownLoad) {
        _ownLoad.clear();
        return true;
    }
    // Reloading the replaced page, or following its Try again link, whose href is the replaced
    // address, fetches the address again instead of reloading the replacement HTML.
    bool againOnReplacement = !_replacedAddress.empty() && isMainDocument(request) &&
                              request.URL() == _replacedAddress && webView.URL() == _replacedAddress &&
                              (navigationType == WebViewNavigationType::Reload ||
                               navigationType == WebViewNavigationType::LinkClicked);
    if (againOnReplacement) {
        tryAgain(webView);
        return false;
    }
    auto screen = _screen.lock();
    return !screen || screen->shouldStartLoadWithRequest(webView, request, navigationType);
}

void StoredPageKeeper::webViewDidStartLoad(WebView& webView) {
    // Every start counts, the keeper's own loads included, so a shelf search begun before this
    // start is dropped in replacementFound.
    ++_attempt;
    if (_failure) {
        return;  // the keeper's own page in place of the failed one
    }
    if (isWebAddress(webView.URL())) {
        _askedAddress = webView.URL();
    }
    if (auto screen = _screen.lock()) {
        screen->webViewDidStartLoad(webView);
    }
}

void StoredPageKeeper::webViewDidFinishLoad(WebView& webView) {
    if (_failure) {
        tellScreenOfFailure(webView);
        return;
    }
    const auto& response = webView.response();
    // Without a response, or for addresses isWebAddress rejects, nothing is checked or stored and
    // the finish goes straight to the screen.
    if (response && isWebAddress(webView.URL())) {
        if (!LoadedPageCheck::isPage(response->statusCode(), response->MIMEType(), webView.pageSource())) {
            // The asked-for address is preferred, so after a redirect the stored copy is looked up
            // under the address the reader wanted; the screen's finish is withheld until the
            // replacement is up.
            std::string address = _askedAddress.empty() ? webView.URL() : _askedAddress;
            showReplacement(webView, address, Error::fromURLError(URLError(URLError::BadServerResponse, address)), true,
                            StoredPageNotice::isNotFoundStatus(response->statusCode()));
            return;
        }
        _replacedAddress.clear();
        keepShownPage(webView);
    }
    if (auto screen = _screen.lock()) {
        screen->webViewDidFinishLoad(webView);
    }
}

void StoredPageKeeper::didFailLoadWithError(WebView& webView, const Error& error) {
    if (_failure) {
        tellScreenOfFailure(webView);
        return;
    }
    if (!wasInterrupted(error) && isWebAddress(_askedAddress)) {
        showReplacement(webView, _askedAddress, error, false);
        return;
    }
    if (auto screen = _screen.lock()) {
        screen->didFailLoadWithError(webView, error);
    }
}

void StoredPageKeeper::tellScreenOfFailure(WebView& webView) {
    // The error is cleared before the screen hears it, so a load the screen starts in its handler
    // is not mistaken for the replacement.
    Error error = *_failure;
    _failure.reset();
    if (auto screen = _screen.lock()) {
        screen->didFailLoadWithError(webView, error);
    }
}

void StoredPageKeeper::keepShownPage(WebView& webView) {
    std::string shown = webView.URL();
    std::string asked = _askedAddress;
    std::string html = webView.pageSource();
    // The strings are copied into the operation, which outlives this call. After a redirect the
    // page is also stored under the asked address, unless the two differ only by fragment, as
    // x#top and x do.
    _queue->addOperation([shown, asked, html] {
        StoredPageShelf::store(shown, html);
        if (!asked.empty() && StoredPageShelf::withoutFragment(asked) != StoredPageShelf::withoutFragment(shown)) {
            StoredPageShelf::store(asked, html);
        }
    });
}

void StoredPageKeeper::showReplacement(WebView& webView, const std::string& address, const Error& error, bool inPlace,
                                       bool notFound) {
    // The attempt number and weak pointers are captured so the result is ignored if the view or
    // keeper is gone or another load has begun.
    int attempt = _attempt;
    std::weak_ptr<WebView> weakView = webView.sharedAs<WebView>();
    std::weak_ptr<StoredPageKeeper> weak = weak_from_this();
    _queue->addOperation([address] { return StoredPageShelf::find(address); },
                         [weak, weakView, attempt, address, error, inPlace, notFound](std::optional<StoredPage> page) {
                             if (auto keeper = weak.lock()) {
                                 keeper->replacementFound(weakView, attempt, address, error, notFound, page, inPlace);
                             }
                         });
}

void StoredPageKeeper::replacementFound(const std::weak_ptr<WebView>& weakView, int attempt, const std::string& address,
                                        const Error& error, bool notFound, const std::optional<StoredPage>& page,
                                        bool inPlace) {
    auto webView = weakView.lock();
    if (!webView || attempt != _attempt || webView->isLoading()) {
        return;  // the reader or the screen went on meanwhile
    }
    std::string html = page ? StoredPageNotice::storedCopy(*page, _emphasis)
                            : StoredPageNotice::couldNotLoad(address, notFound);
    // State is set before the load starts, so that load's navigation matches _ownLoad and its
    // finish or failure finds _failure.
    _replacedAddress = address;
    _replacedWithStoredCopy = page.has_value();
    _ownLoad = address;
    _failure = error;
    if (inPlace) {
        webView->replaceWithHTMLString(html, address);
    } else {
        webView->loadHTMLString(html, address);
    }
}

void StoredPageKeeper::tryAgain(WebView& webView) {
    std::string address = _replacedAddress;
    _replacedAddress.clear();
    _ownLoad = address;
    webView.loadRequest(URLRequest(address));
}
