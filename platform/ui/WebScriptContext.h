#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class HTMLDocument;

// One page's JavaScript: a Duktape heap of its own (ES5), made when first
// needed, whose global object
// is the page's window. Scripts see
//   document: title, body, head, documentElement, URL, location,
//             getElementById, getElementsByTagName, getElementsByClassName;
//   elements: id, title, className, name, src, href (absolute), innerHTML,
//             outerHTML, textContent, tagName, parentNode, children,
//             getAttribute/setAttribute/removeAttribute, the same look-ups,
//             addEventListener, style;
//   window.location (also `location`): href, protocol, host, hostname, port,
//             pathname, search, hash; assigning it or its href, assign() and
//             replace() ask the host to navigate;
//   navigator.userAgent, alert (written to the log), window.onload and load
//   listeners.
// Every script, including code handed to eval and Function, runs under the
// loop guard: a script that turns its loops more than the limit is stopped,
// and the page goes on.
class WebScriptContext {
public:
    struct Host {
        std::function<std::string()> location;                 // the page's address
        std::function<void(const std::string& URL)> navigate;  // a script assigned the location
        std::function<void()> reload;                          // location.reload()
        std::string userAgent;
    };

    static constexpr long defaultLoopTurnLimit = 1'000'000;

    WebScriptContext(std::shared_ptr<HTMLDocument> document, Host host);
    ~WebScriptContext();
    WebScriptContext(const WebScriptContext&) = delete;
    WebScriptContext& operator=(const WebScriptContext&) = delete;

    struct Outcome {
        bool succeeded = false;
        bool stopped = false;  // by the loop guard
        std::string result;    // empty for undefined, null and failures
        std::string error;
    };
    // Runs `script` as global code of the page; functions and variables it
    // declares stay for later scripts. Errors are written to the log.
    Outcome evaluate(const std::string& script, const std::string& sourceName = "script");

    // An element's handler attribute (onclick="…") and its listeners for the
    // event, with the element as `this`; answers false when the default action
    // was prevented (the handler returned false or called preventDefault()).
    bool dispatchEvent(int element, const std::string& type);
    // The page has loaded: DOMContentLoaded and load listeners, window.onload,
    // and the body's onload attribute.
    void dispatchLoad();

    long loopTurnLimit() const;
    void setLoopTurnLimit(long turns);

    const std::shared_ptr<HTMLDocument>& document() const;

    // Whether the page's heap exists: it is made when a script is first
    // evaluated or a handler attribute first answers an event.
    bool isStarted() const;

    struct Engine;

private:
    std::unique_ptr<Engine> _engine;
};

}  // namespace platform
