#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/offline/StoredPage.h"
#include "Classes/offline/StoredPageNotice.h"
#include "platform/ui/Error.h"
#include "platform/ui/WebViewDelegate.h"

namespace platform {
class OperationQueue;
class WebView;
}  // namespace platform

// Keeps the pages a web screen shows readable offline. It sits between the
// web view and the screen as the web view's delegate and hands every event on
// to the screen, except where a page could not be loaded:
//
// - A page that loads (LoadedPageCheck) is stored with its pictures, style
//   sheets and scripts, by its address and, after redirects, by the address
//   asked for too, on the keeper's queue (StoredPageShelf).
// - A load that fails, or that is answered with something that is no page,
//   shows the stored copy of the address with its notice instead, or the page
//   saying that it could not be loaded; once that page is up the screen hears
//   the failure (an answer that is no page as a bad server response), so it
//   ends its waiting as for any failed load and reports no page view. A load
//   that was interrupted (by the next, or refused by the screen) is the
//   screen's own business.
// - Reloading such a page, or tapping its "Try again", fetches the address
//   again; these loads, and the stored copy's own, are the keeper's and are
//   not put to the screen's link policy, which allowed the address before.
//
// Lives in the screen (shared_ptr); the screen is not owned. Main thread only.
class StoredPageKeeper : public platform::WebViewDelegate, public std::enable_shared_from_this<StoredPageKeeper> {
public:
    using Emphasis = StoredPageNotice::Emphasis;

    static std::shared_ptr<StoredPageKeeper> keeping(const std::shared_ptr<platform::WebViewDelegate>& screen,
                                                     Emphasis emphasis = Emphasis::notice);
    ~StoredPageKeeper() override;

    // For a screen that fetches its pages itself, on its queue: a fetched
    // page (LoadedPageCheck) is stored and answered as it came; for anything
    // else the stored copy of the address with its notice is answered, or
    // the page saying that it could not be loaded.
    static std::string pageToShow(const std::string& address, int statusCode, const std::string& mimeType,
                                  const std::string& body, Emphasis emphasis);

    // The address whose stored copy or could-not-load page is shown; empty
    // while the web view shows what it loaded.
    const std::string& replacedAddress() const { return _replacedAddress; }
    // The page saying that the address could not be loaded stands in for it
    // (no stored copy was found): there is no page to share.
    bool showsCouldNotLoad() const { return !_replacedAddress.empty() && !_replacedWithStoredCopy; }

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    struct Private {};
    StoredPageKeeper(Private, const std::shared_ptr<platform::WebViewDelegate>& screen, Emphasis emphasis);

private:
    void keepShownPage(platform::WebView& webView);
    // `inPlace`: the answer that was no page is in the history already; the
    // replacement takes its entry, so that back leads to the page before.
    void showReplacement(platform::WebView& webView, const std::string& address, const platform::Error& error,
                         bool inPlace, bool notFound = false);
    void replacementFound(const std::weak_ptr<platform::WebView>& webView, int attempt, const std::string& address,
                          const platform::Error& error, bool notFound, const std::optional<StoredPage>& page,
                          bool inPlace);
    void tellScreenOfFailure(platform::WebView& webView);
    void tryAgain(platform::WebView& webView);

    std::weak_ptr<platform::WebViewDelegate> _screen;
    Emphasis _emphasis;
    std::shared_ptr<platform::OperationQueue> _queue;
    std::string _askedAddress;     // the page being loaded, as asked for before its redirects
    std::string _ownLoad;          // the next navigation the keeper started itself
    std::string _replacedAddress;  // see replacedAddress()
    bool _replacedWithStoredCopy = false;
    int _attempt = 0;  // loads started; a late look-up for an earlier one is dropped
    // While the keeper's page stands in for a failed load: the failure the
    // screen hears once that page is up.
    std::optional<platform::Error> _failure;
};
