// Web pages: the HTML document model, and the page's scripts run in its
// script context under the loop guard, as the web view runs them (inline
// scripts in order, then the load events, then a tap on what has handlers).
#include "FuzzInput.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/WebScriptContext.h"

namespace {

// Low enough that a page that loops for ever costs little time here.
constexpr long loopTurnLimit = 20'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    auto document = platform::HTMLDocument::parse(fuzz::textOf(data, size), "http://m.vela.test/artikkel/1");
    document->title();
    document->html();
    document->textLines(20);

    platform::WebScriptContext::Host host;
    host.location = [] { return std::string("http://m.vela.test/artikkel/1"); };
    host.navigate = [](const std::string&) {};
    host.reload = [] {};
    host.userAgent = "Fuzz";
    platform::WebScriptContext scripts(document, host);
    scripts.setLoopTurnLimit(loopTurnLimit);
    for (auto script : document->elementsByTagName("script")) {
        scripts.evaluate(document->textContent(script));
    }
    scripts.dispatchLoad();
    int taps = 0;
    for (auto element : document->elementsByTagName("*")) {
        if (document->attribute(element, "onclick") && taps++ < 4) {
            scripts.dispatchEvent(element, "click");
        }
    }
    document->html();
    return 0;
}
