/*
 * Decides whether a loaded answer counts as a page. It needs status 200, an HTML type or no type,
 * text that decodes as UTF-8 without stray control bytes, and a closing html tag somewhere,
 * matched regardless of case. Each test depends only on its arguments, and isPage stops at the
 * first one that fails.
 */
#include "Classes/offline/LoadedPageCheck.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int okStatus = 200;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isHTMLType(const std::string& mimeType) {
    std::string type = lowered(mimeType);
    return type.empty() || type == "text/html" || type == "application/xhtml+xml";
}

// The length of the UTF-8 sequence starting with `byte`; 0 when no sequence starts so.
int sequenceLength(unsigned char byte) {
    // Lead bytes follow UTF-8: 0xc0, 0xc1, the continuation bytes 0x80 to 0xbf and anything from
    // 0xf5 up start no sequence, so the text is refused.
    if (byte < 0x80) return 1;
    if (byte >= 0xc2 && byte <= 0xdf) return 2;
    if ((byte >> 4) == 0xe) return 3;
    if (byte >= 0xf0 && byte <= 0xf4) return 4;
    return 0;
}

bool isAllowedControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r'; }

}  // namespace

bool LoadedPageCheck::isPage(int statusCode, const std::string& mimeType, const std::string& body) {
    return statusCode == okStatus && isHTMLType(mimeType) && isReadableText(body) && isWholeDocument(body);
}

bool LoadedPageCheck::isReadableText(const std::string& body) {
    for (std::size_t index = 0; index < body.size();) {
        auto byte = static_cast<unsigned char>(body[index]);
        int length = sequenceLength(byte);
        // A sequence that runs past the end, such as a lone 0xe2 as the last byte, makes the text
        // unreadable; an empty body passes.
        if (length == 0 || index + length > body.size()) {
            return false;
        }
        if (length == 1 && ((byte < 0x20 && !isAllowedControl(byte)) || byte == 0x7f)) {
            return false;
        }
        for (int next = 1; next < length; ++next) {
            if ((static_cast<unsigned char>(body[index + next]) & 0xc0) != 0x80) {
                return false;
            }
        }
        index += length;
    }
    return true;
}

bool LoadedPageCheck::isWholeDocument(const std::string& body) {
    return lowered(body).find("</html>") != std::string::npos;
}
