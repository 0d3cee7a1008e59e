/*
 * String rules for HTML that work on single bytes, so the bytes of UTF-8 characters pass through
 * untouched: lower-casing, HTML white space, collapsing and trimming, splitting class lists,
 * finding a declared character set and escaping for serialisation.
 */
#include "platform/ui/HTMLText.h"

#include <algorithm>
#include <cctype>

namespace platform {

// Byte by byte through std::tolower; in the default C locale only A to Z change.
std::string HTMLText::lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool HTMLText::isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// `pendingSpace` is set only once something has been written and is only spent before a later
// character, so "  a \n b  " becomes "a b".
std::string HTMLText::collapsedWhitespace(const std::string& text) {
    std::string result;
    bool pendingSpace = false;
    for (unsigned char c : text) {
        if (isSpace(c)) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) {
            result += ' ';
            pendingSpace = false;
        }
        result += static_cast<char>(c);
    }
    return result;
}

std::string HTMLText::trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && isSpace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}

std::vector<std::string> HTMLText::classNames(const std::string& text) {
    std::vector<std::string> names;
    std::string current;
    // The added space flushes the last name; runs of white space give no empty names, and repeated
    // names are kept.
    for (char c : text + " ") {
        if (isSpace(static_cast<unsigned char>(c))) {
            if (!current.empty()) {
                names.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return names;
}

// Only the first 2048 bytes are searched, in lower case. After each "charset=", quotes and white
// space are skipped and name characters are taken. A match counts only if "<meta" occurs somewhere
// before it, otherwise the next occurrence is tried: <meta charset="UTF-8"> gives "utf-8".
std::string HTMLText::declaredCharset(std::string_view html) {
    std::string head = lowered(std::string(html.substr(0, std::min<std::size_t>(html.size(), 2048))));
    std::size_t at = head.find("charset=");
    while (at != std::string::npos) {
        std::size_t start = at + 8;
        while (start < head.size() && (head[start] == '"' || head[start] == '\'' || isSpace(head[start]))) {
            ++start;
        }
        std::size_t end = start;
        while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                                     head[end] == '_' || head[end] == ':' || head[end] == '.')) {
            ++end;
        }
        if (end > start && head.rfind("<meta", at) != std::string::npos) {
            return head.substr(start, end - start);
        }
        at = head.find("charset=", at + 8);
    }
    return {};
}

std::string HTMLText::escapedText(const std::string& text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            out += "&nbsp;";
            ++i;
        } else if (inAttribute && c == '"') {
            out += "&quot;";
        } else if (!inAttribute && c == '<') {
            out += "&lt;";
        } else if (!inAttribute && c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
