/*
 * Reads facts from a response's header fields: the declared body length, the media type, the
 * charset parameter, and whether the status is a redirect with a Location. Parsing trims
 * whitespace and lowercases the type and charset. Malformed values give the unknown length or an
 * empty string instead of failing.
 */
#include "platform/foundation/URLResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

std::string trimmed(const std::string& text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // For text that is all spaces, the forward search ends after the reverse one, so begin is past
    // end. The check turns that into an empty string.
    return begin < end ? std::string(begin, end) : std::string();
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

URLResponse::URLResponse(std::string URL, int statusCode, HTTPHeaderFields headers)
    : _URL(std::move(URL)), _statusCode(statusCode), _headers(std::move(headers)) {}

std::int64_t URLResponse::expectedContentLength() const {
    std::string text = trimmed(_headers.value("Content-Length"));
    std::int64_t length = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // For example, " 1024 " gives 1024, while "", "12abc", "-5" and a value too large for int64
    // all give unknownLength.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || length < 0) {
        return unknownLength;
    }
    return length;
}

std::string URLResponse::MIMEType() const {
    std::string type = _headers.value("Content-Type");
    // For example, "Text/HTML; charset=UTF-8" gives "text/html". Without a ';', find gives npos
    // and the whole value is used.
    return lowercased(trimmed(type.substr(0, type.find(';'))));
}

std::string URLResponse::textEncodingName() const {
    std::string type = _headers.value("Content-Type");
    size_t start = type.find(';');
    while (start != std::string::npos) {
        size_t end = type.find(';', start + 1);
        // Takes the parameter between this ';' and the next one. For example, 'charset="UTF-8"'
        // gives "utf-8", and the first charset found wins.
        std::string parameter = trimmed(type.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        size_t equals = parameter.find('=');
        if (equals != std::string::npos && lowercased(trimmed(parameter.substr(0, equals))) == "charset") {
            std::string value = trimmed(parameter.substr(equals + 1));
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            return lowercased(value);
        }
        start = end;
    }
    return {};
}

bool URLResponse::isRedirect() const {
    switch (_statusCode) {
        case 301:
        case 302:
        case 303:
        case 307:
        case 308:
            // A redirect status without a Location counts as an ordinary answer.
            return _headers.has("Location");
        default:
            return false;
    }
}

}  // namespace platform
