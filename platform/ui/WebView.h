#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Error.h"
#include "platform/ui/View.h"
#include "platform/ui/WebHistory.h"
#include "platform/ui/WebViewDelegate.h"

namespace platform {

class ScrollView;
class HTMLDocument;
class WebScriptContext;
class WebResourceLoader;
class WebDocumentLoad;

// A view that shows web pages. It loads a request over the platform's
// asynchronous HTTP (or an HTML text with a base address), asks its delegate
// before every navigation, and keeps a back/forward history.
//
// A load: the delegate is asked; the load starts (webViewDidStartLoad); each
// redirect is asked for again as a navigation of type "other"; the page
// arrives and is shown; its pictures, scripts, style sheets and frames are
// fetched (frames are asked for, the others are not; a page from text may
// also take them from local "file:" addresses); its scripts run in
// document order, then its load handlers; webViewDidFinishLoad. A load that
// fails, is stopped or is interrupted by the next one ends with
// didFailLoadWithError instead, and the page shown before stays.
//
// Every page gets a JavaScript context of its own (WebScriptContext): the
// functions its scripts define can be called afterwards through
// stringByEvaluatingJavaScriptFromString. A script that assigns the location
// starts a navigation of type "other" on the next turn of the run loop.
//
// The page's content lies in a scroll view (`scrollView`), on which a screen
// may put a pull-to-refresh header and whose delegate it may be.
class WebView : public View {
public:
    static constexpr int DataDetectorTypeNone = 0;
    static constexpr int DataDetectorTypePhoneNumber = 1;
    static constexpr int DataDetectorTypeLink = 2;
    static constexpr int DataDetectorTypeAddress = 4;
    static constexpr int DataDetectorTypeCalendarEvent = 8;
    static constexpr int DataDetectorTypeAll = 15;

    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { _delegate = delegate; }

    // Loading.
    void loadRequest(const URLRequest& request);
    // The page from text; its address is `baseURL` ("about:blank" when empty).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // The same, but the page takes the place of the current history entry
    // (a page shown in place of an answer that was no page).
    void replaceWithHTMLString(const std::string& html, const std::string& baseURL);
    void reload();
    void stopLoading();
    bool isLoading() const { return _loading; }

    // History.
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();

    // The request of the page shown or being loaded (after its redirects), and its address.
    const URLRequest& request() const { return _currentRequest; }
    const std::string& URL() const { return _currentRequest.URL(); }
    // The answer the shown page came with (none for pages from text).
    const std::optional<URLResponse>& response() const;

    // Runs a script in the shown page; its result as text, empty for
    // undefined, null and errors.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    std::shared_ptr<ScrollView> scrollView() const { return _scrollView; }

    // Settings.
    int dataDetectorTypes() const { return _dataDetectorTypes; }
    void setDataDetectorTypes(int types) { _dataDetectorTypes = types; }
    bool detectsPhoneNumbers() const { return (_dataDetectorTypes & DataDetectorTypePhoneNumber) != 0; }
    void setDetectsPhoneNumbers(bool detects);
    bool scalesPageToFit() const { return _scalesPageToFit; }
    void setScalesPageToFit(bool scales) { _scalesPageToFit = scales; }
    bool allowsInlineMediaPlayback() const { return _allowsInlineMediaPlayback; }
    void setAllowsInlineMediaPlayback(bool allows) { _allowsInlineMediaPlayback = allows; }
    // How many loop turns one script may take before it is stopped.
    long scriptLoopTurnLimit() const { return _loopTurnLimit; }
    void setScriptLoopTurnLimit(long turns);

    // What a reader does and sees (tests and the program).
    // Taps the first link of the page whose address (as written or made
    // absolute) or text is `addressOrText`; answers whether there was one.
    bool tapLink(const std::string& addressOrText);
    // Sends the form with that id or name (empty: the first form), its fields
    // as the page filled them in, changed by `fields` (name → text).
    bool submitForm(const std::string& idOrName, const Value& fields = {});
    std::string currentHTML() const;
    // The shown document's text as it arrived (or was given), before its
    // scripts ran; for a text or image answer, the page made to show it.
    std::string pageSource() const;
    std::string title() const;  // the page's title
    std::vector<std::string> textLines(std::size_t maximum) const;
    // Addresses of the pictures, scripts, style sheets and frames the shown page fetched.
    const std::vector<std::string>& subresourceURLs() const;

    // The "User-Agent" the web view sends: the phone's browser on this system version.
    static std::string userAgent();

    void setFrame(const Rect& frame) override;
    std::string kindName() const override { return "web view"; }
    std::string textTreeLine() const override;

private:
    struct Page;
    struct Navigation;

    void navigate(Navigation navigation);
    bool askDelegate(const URLRequest& request, WebViewNavigationType type);
    void begin(const Navigation& navigation);
    void handOver(const URLRequest& request);
    void interruptLoad();
    void endLoadWithError(const Error& error);

    // Events of the main document's load (generation-checked).
    std::optional<URLRequest> redirect(int generation, const URLRequest& request);
    void documentArrived(int generation, const std::string& body, const std::optional<URLResponse>& response);
    void documentFailed(int generation, const Error& error);

    void recordInHistory(const Navigation& navigation);
    void commit(std::shared_ptr<Page> page);
    void loadSubresources(int generation);
    void runScriptsAndFinish(int generation, const std::map<std::string, Data>& bodies);
    std::shared_ptr<Page> makePage(const std::string& html, const std::string& URL, const std::string& encoding);
    void scriptAssignedLocation(const std::string& URL);
    void scriptAskedForReload();
    bool activateLink(int element);

    std::weak_ptr<WebViewDelegate> _delegate;
    std::shared_ptr<ScrollView> _scrollView;
    int _dataDetectorTypes = DataDetectorTypePhoneNumber;
    bool _scalesPageToFit = false;
    bool _allowsInlineMediaPlayback = false;
    long _loopTurnLimit;

    WebHistory _history;

    std::shared_ptr<Page> _page;  // shown
    URLRequest _currentRequest;
    std::optional<std::string> _currentHTML;  // when the current request is a page from text

    // The load under way.
    bool _loading = false;
    int _generation = 0;  // events of earlier loads are stale
    std::unique_ptr<Navigation> _pending;
    std::shared_ptr<WebDocumentLoad> _mainLoad;
    std::shared_ptr<WebResourceLoader> _resources;
};

}  // namespace platform
