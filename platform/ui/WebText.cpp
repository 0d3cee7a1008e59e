/*
 * Static string helpers for a web view: case folding, white-space collapsing, quoting, HTML
 * escaping, form encoding and percent decoding, plus address checks. No function keeps state; each
 * takes whole strings and returns new ones. The address checks build on each other: isFetched and
 * localPathOf both start from the lower-cased scheme that schemeOf finds, and localPathOf ends in
 * percentDecoded.
 */
#include "platform/ui/WebText.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace platform {

std::string WebText::lowered(std::string text) {
    // Each char goes through unsigned char before std::tolower, because a negative char value
    // would be outside the range std::tolower accepts.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string WebText::schemeOf(const std::string& URL) {
    std::size_t colon = URL.find(':');
    // A leading colon, as in ":x", has no scheme, and neither has an address with no colon at all.
    if (colon == std::string::npos || colon == 0) {
        return "";
    }
    for (std::size_t index = 0; index < colon; ++index) {
        char c = URL[index];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return "";
        }
    }
    return lowered(URL.substr(0, colon));
}

bool WebText::isFetched(const std::string& URL) {
    std::string scheme = schemeOf(URL);
    return scheme == "http" || scheme == "https";
}

std::string WebText::localPathOf(const std::string& URL) {
    const std::string prefix = "file://";
    if (schemeOf(URL) != "file" || URL.size() <= prefix.size() || URL[prefix.size()] != '/') {
        return "";
    }
    std::string path = URL.substr(prefix.size());
    // The query and fragment are cut off before decoding, so "/tmp/a%20b?q" becomes "/tmp/a b".
    return percentDecoded(path.substr(0, path.find_first_of("?#")));
}

std::string WebText::collapsed(const std::string& text) {
    std::string out;
    bool space = false;
    for (unsigned char c : text) {
        if (std::isspace(c)) {
            // The flag is set only once some text has been written, which drops leading white
            // space. A pending space is written only before the next visible character, which
            // drops trailing white space: "  a \n b  " gives "a b".
            space = !out.empty();
        } else {
            if (space) {
                out += ' ';
            }
            space = false;
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string WebText::quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    }
    return out + "\"";
}

bool WebText::isScriptType(const std::optional<std::string>& type) {
    static const std::set<std::string> javaScript = {"",
                                                     "text/javascript",
                                                     "application/javascript",
                                                     "application/x-javascript",
                                                     "text/ecmascript",
                                                     "application/ecmascript",
                                                     "text/jscript",
                                                     "text/livescript"};
    if (!type) {
        return true;
    }
    // Parameters after ";" are dropped, then spaces are trimmed and case is folded: "
    // Text/JavaScript ; charset=utf-8" becomes "text/javascript". An empty type attribute matches
    // the "" entry.
    std::string plain = lowered(collapsed(type->substr(0, type->find(';'))));
    return javaScript.count(plain) > 0;
}

std::string WebText::formEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Every other byte becomes "%" and two upper-case hex digits, byte by byte, so "a b&"
            // gives "a+b%26" and the UTF-8 bytes of "é" give "%C3%A9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string WebText::percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[index + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[index + 2]))) {
            // Two hex digits give 0 to 255, which fits in one byte. Skipping past them means the
            // decoded result is never decoded a second time.
            out += static_cast<char>(std::stoi(text.substr(index + 1, 2), nullptr, 16));
            index += 2;
        } else {
            out += text[index];
        }
    }
    return out;
}

std::string WebText::escapedForHTML(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Only these four characters are replaced. That is enough for the escaped text to sit
        // inside element content or a double-quoted attribute, as WebView does with the src of an
        // image page.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace platform
