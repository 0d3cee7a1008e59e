/*
 * Collects, in document order, the addresses a parsed page refers to, unresolved and with
 * duplicates kept: external JavaScript, then pictures, then style sheets, and separately the
 * frames' sources.
 */
#include "platform/ui/WebPageResources.h"

#include "platform/ui/HTMLDocument.h"
#include "platform/ui/WebText.h"

namespace platform {

std::vector<std::string> WebPageResources::addresses(const HTMLDocument& document,
                                                     const std::vector<int>& scriptElements) {
    std::vector<std::string> found;
    for (int script : scriptElements) {
        auto source = document.attribute(script, "src");
        // A script counts only when it has a src and its type attribute, which may be absent,
        // passes WebText::isScriptType.
        if (source && WebText::isScriptType(document.attribute(script, "type"))) {
            found.push_back(*source);
        }
    }
    for (int image : document.elementsByTagName("img")) {
        if (auto source = document.attribute(image, "src")) {
            found.push_back(*source);
        }
    }
    for (int link : document.elementsByTagName("link")) {
        auto relation = document.attribute(link, "rel");
        auto address = document.attribute(link, "href");
        // rel is matched as a substring of its collapsed, lowered text, so a value such as
        // "alternate stylesheet" also counts.
        if (relation && address &&
            WebText::lowered(WebText::collapsed(*relation)).find("stylesheet") != std::string::npos) {
            found.push_back(*address);
        }
    }
    return found;
}

std::vector<std::string> WebPageResources::frameAddresses(const HTMLDocument& document) {
    std::vector<std::string> found;
    for (int frame : document.elementsByTagName("iframe")) {
        if (auto source = document.attribute(frame, "src")) {
            found.push_back(*source);
        }
    }
    return found;
}

}  // namespace platform
