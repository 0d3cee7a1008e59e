/*
 * Finds the addresses an HTML document names in its src and href attributes and writes each one in
 * a single canonical form, so that a list of permitted addresses and a later request for one of
 * them compare equal as strings. An address is split into scheme, host part, path and the rest. A
 * relative reference takes the base's parts and replaces some of them. The path then loses its dot
 * segments, and unsafe bytes are percent-encoded. Only http and https addresses with a host come
 * out; anything else gives an empty string.
 */
#include "app/browser/WebPageReferences.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

struct Address {
    std::string scheme;     // "http" or "https"
    std::string authority;  // host[:port], the host in lower case
    std::string path;       // from the first "/"
    std::string rest;       // "?query" and "#fragment"
};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first])) {
        ++first;
    }
    while (last > first && isSpace(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// The scheme of "scheme:...", lower case; empty when the text has none.
std::string schemeOf(const std::string& text) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        char c = text[index];
        if (c == ':') {
            return index == 0 ? "" : lowered(text.substr(0, index));
        }
        bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        if (!letter &&
            (index == 0 || !(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))) {
            return "";
        }
    }
    return "";
}

void splitPathAndRest(const std::string& text, std::string& path, std::string& rest) {
    std::size_t end = text.find_first_of("?#");
    path = text.substr(0, end);
    rest = end == std::string::npos ? "" : text.substr(end);
}

std::optional<Address> parsedAbsolute(const std::string& text) {
    std::string scheme = schemeOf(text);
    // Only http or https followed by "://" and a non-empty host part without "@" is accepted. The
    // host part runs to the first "/", "?" or "#", so a port stays in it.
    if ((scheme != "http" && scheme != "https") || text.compare(scheme.size(), 3, "://") != 0) {
        return std::nullopt;
    }
    std::size_t start = scheme.size() + 3;
    std::size_t end = text.find_first_of("/?#", start);
    Address address;
    address.scheme = scheme;
    address.authority = lowered(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (address.authority.empty() || address.authority.find('@') != std::string::npos) {
        return std::nullopt;
    }
    splitPathAndRest(end == std::string::npos ? "" : text.substr(end), address.path, address.rest);
    return address;
}

std::string withoutDotSegments(const std::string& path) {
    std::vector<std::string> kept;
    // Drops each "." and lets each ".." remove the segment before it, never going above the root;
    // the percent-encoded spellings are treated alike. A dot segment at the end leaves an empty
    // segment, so the trailing slash stays: "/a/b/../c/." gives "/a/c/". A path without a leading
    // slash gets one ("x" gives "/x"), and "" gives "/".
    std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        bool last = slash == std::string::npos;
        std::string name = lowered(segment);
        if (name == "." || name == "%2e") {
            if (last) {
                kept.emplace_back();
            }
        } else if (name == ".." || name == ".%2e" || name == "%2e." || name == "%2e%2e") {
            if (!kept.empty()) {
                kept.pop_back();
            }
            if (last) {
                kept.emplace_back();
            }
        } else {
            kept.push_back(segment);
        }
        if (last) {
            break;
        }
        start = slash + 1;
    }
    std::string joined;
    for (const auto& segment : kept) {
        joined += "/" + segment;
    }
    return joined.empty() ? "/" : joined;
}

std::string percentEncoded(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Control bytes, space, DEL, bytes above ASCII and the characters " < > ` become
        // upper-case %XX, so a space becomes "%20". A "%" itself is kept, so escapes already
        // present are not encoded twice.
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '`') {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xf];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string written(const Address& address) {
    return address.scheme + "://" + address.authority + percentEncoded(withoutDotSegments(address.path)) +
           percentEncoded(address.rest);
}

std::string decodedEntities(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {{"&amp;", '&'},   {"&quot;", '"'}, {"&#39;", '\''},
                                                            {"&apos;", '\''}, {"&lt;", '<'},   {"&gt;", '>'}};
    std::string decoded;
    for (std::size_t index = 0; index < text.size(); ++index) {
        bool replaced = false;
        if (text[index] == '&') {
            for (const auto& [entity, character] : entities) {
                std::size_t length = std::char_traits<char>::length(entity);
                // Entities match without regard to case ("&AMP;" gives "&"). Any other "&" is
                // copied as it is, and replaced text is not scanned again.
                if (lowered(text.substr(index, length)) == entity) {
                    decoded += character;
                    index += length - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            decoded += text[index];
        }
    }
    return decoded;
}

// The value of the attribute whose "=" is at `equals`, and where it ends.
std::string attributeValue(const std::string& html, std::size_t equals, std::size_t& end) {
    std::size_t start = equals + 1;
    while (start < html.size() && isSpace(html[start])) {
        ++start;
    }
    // A quoted value ends at the matching quote, with `end` just past it, or at the document's end
    // if there is no closing quote. An unquoted value ends at whitespace or ">".
    if (start < html.size() && (html[start] == '"' || html[start] == '\'')) {
        std::size_t close = html.find(html[start], start + 1);
        end = close == std::string::npos ? html.size() : close + 1;
        return html.substr(start + 1, (close == std::string::npos ? html.size() : close) - start - 1);
    }
    end = start;
    while (end < html.size() && !isSpace(html[end]) && html[end] != '>') {
        ++end;
    }
    return html.substr(start, end - start);
}

}  // namespace

std::vector<std::string> WebPageReferences::of(const std::string& html, const std::string& baseURL) {
    std::vector<std::string> references;
    // Lowering keeps every byte in place, so positions found in the lower-case copy also index the
    // original, from which the value is read with its case intact.
    std::string lower = lowered(html);
    std::size_t position = 0;
    while (position < lower.size()) {
        std::size_t src = lower.find("src", position);
        std::size_t href = lower.find("href", position);
        std::size_t found = std::min(src, href);
        if (found == std::string::npos) {
            break;
        }
        std::size_t nameEnd = found + (found == src ? 3 : 4);
        std::size_t equals = nameEnd;
        while (equals < lower.size() && isSpace(lower[equals])) {
            ++equals;
        }
        // A name counts only with whitespace before it and "=" after optional spaces. `<img
        // src="a.png">` matches; "data-src=" and "srcset=" do not, and the search resumes just
        // past the name.
        bool isAttribute = found > 0 && isSpace(lower[found - 1]) && equals < lower.size() && lower[equals] == '=';
        if (!isAttribute) {
            position = nameEnd;
            continue;
        }
        std::size_t end = equals + 1;
        // References that do not resolve are dropped and duplicates are kept. Scanning resumes
        // after the value, so text inside it is not searched again.
        std::string address = resolve(decodedEntities(attributeValue(html, equals, end)), baseURL);
        if (!address.empty()) {
            references.push_back(std::move(address));
        }
        position = end;
    }
    return references;
}

std::string WebPageReferences::resolve(const std::string& reference, const std::string& baseURL) {
    std::string text = trimmed(reference);
    std::optional<Address> base = parsedAbsolute(trimmed(baseURL));
    if (text.empty()) {
        return "";
    }
    // "//h/x" takes the base's scheme, or http when there is no base.
    if (text.rfind("//", 0) == 0) {
        text = (base ? base->scheme : std::string("http")) + ":" + text;
    }
    // A reference with its own scheme is taken as absolute, so "mailto:x" gives empty.
    if (!schemeOf(text).empty()) {
        std::optional<Address> absolute = parsedAbsolute(text);
        return absolute ? written(*absolute) : "";
    }
    if (!base) {
        return "";
    }
    Address address = *base;
    if (text[0] == '/') {
        splitPathAndRest(text, address.path, address.rest);
    } else if (text[0] == '?') {
        address.rest = text;
    } else if (text[0] == '#') {
        address.rest = address.rest.substr(0, address.rest.find('#')) + text;
    } else {
        std::string path;
        splitPathAndRest(text, path, address.rest);
        std::string directory = address.path.substr(0, address.path.rfind('/') + 1);
        address.path = (directory.empty() ? "/" : directory) + path;
    }
    return written(address);
}

std::string WebPageReferences::decodedPath(const std::string& url) {
    std::optional<Address> address = parsedAbsolute(url);
    if (!address) {
        return "";
    }
    std::string decoded;
    const std::string& path = address->path;
    for (std::size_t index = 0; index < path.size(); ++index) {
        // Only a "%" followed by two hex digits is decoded. Dot segments are removed after
        // decoding, so "/a/%2E%2E/_x" gives "/_x".
        if (path[index] == '%' && index + 2 < path.size() &&
            std::isxdigit(static_cast<unsigned char>(path[index + 1])) &&
            std::isxdigit(static_cast<unsigned char>(path[index + 2]))) {
            decoded += static_cast<char>(std::stoi(path.substr(index + 1, 2), nullptr, 16));
            index += 2;
        } else {
            decoded += path[index];
        }
    }
    return withoutDotSegments(decoded);
}
