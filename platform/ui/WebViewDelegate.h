#pragma once

#include <string>

#include "platform/foundation/URLRequest.h"
#include "platform/ui/Error.h"

namespace platform {

class WebView;

// What started a navigation of a web view.
enum class WebViewNavigationType {
    LinkClicked,      // the reader tapped a link
    FormSubmitted,    // the reader sent a form
    BackForward,      // back or forward in the history
    Reload,           // reload
    FormResubmitted,  // a sent form, reloaded
    Other             // the application's own loads, scripts, redirects and frames
};

// Hears a web view's loads. Every operation has a default: every navigation
// is allowed, the events are ignored.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Asked before every navigation, with the request (its main document
    // address set) and what started it. A refused navigation loads nothing.
    virtual bool shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                            WebViewNavigationType navigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    virtual void didFailLoadWithError(WebView& webView, const Error& error) {}
};

// "link clicked", "form submitted", "back/forward", "reload", "form resubmitted", "other".
std::string nameOfNavigationType(WebViewNavigationType type);

}  // namespace platform
