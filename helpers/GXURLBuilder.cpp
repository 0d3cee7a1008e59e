/*
 * Splits an address into scheme, host, port, path and query parameters, and string() writes them
 * back out. The constructor works from the outside in: it drops the fragment, cuts off the query,
 * takes a scheme, then takes an authority after "//", and keeps what remains as the path. The
 * query goes through updateQueryFromString, which hands each pair to setValue, so parsed and
 * later-set parameters share one dictionary.
 */
#include "helpers/GXURLBuilder.h"

#include <algorithm>
#include <cctype>

namespace {

bool isSchemeName(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::optional<int> portNumber(std::string_view text) {
    // At most five digits keeps stoi from overflowing; "99999" gets through here and is then
    // refused by the 65535 check.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    int number = std::stoi(std::string(text));
    return number <= 65535 ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

GXURLBuilder::GXURLBuilder(std::string_view address) {
    std::string_view rest = address.substr(0, address.find('#'));
    std::optional<std::string_view> query;
    if (std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    // The colon counts only when the text before it is a scheme name, so a path such as "/a:b"
    // keeps its colon.
    if (std::size_t colon = rest.find(':'); colon != std::string_view::npos && isSchemeName(rest.substr(0, colon))) {
        _scheme = std::string(rest.substr(0, colon));
        rest = rest.substr(colon + 1);
    }
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        // With no "/" after the host, find gives npos and min turns it into the length, so
        // everything left is the authority and the path is empty.
        std::size_t pathStart = std::min(rest.find('/'), rest.size());
        readAuthority(rest.substr(0, pathStart));
        rest = rest.substr(pathStart);
    }
    _path = std::string(rest);
    if (query) {
        updateQueryFromString(*query);
    }
}

// "user:password@host:port"; the user part is not kept. A port that is no
// port number stays part of the host text, so the address comes out as it went in.
void GXURLBuilder::readAuthority(std::string_view authority) {
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    // A bracketed IPv6 host has colons of its own.
    std::size_t hostEnd = authority.starts_with('[') ? authority.find(']') : 0;
    std::size_t colon = hostEnd == std::string_view::npos ? hostEnd : authority.find(':', hostEnd);
    if (colon != std::string_view::npos) {
        if (auto port = portNumber(authority.substr(colon + 1))) {
            _port = port;
            authority = authority.substr(0, colon);
        }
    }
    _host = std::string(authority);
}

void GXURLBuilder::setValue(const platform::Value& value, const std::string& forKey) {
    if (value.isNone() || value.isNull()) {
        _params.remove(forKey);
        return;
    }
    _params.set(forKey, value.string());
}

void GXURLBuilder::updateQueryFromString(std::string_view query) {
    while (!query.empty()) {
        std::size_t end = std::min(query.find('&'), query.size());
        std::string_view piece = query.substr(0, end);
        // After the last "&" the query becomes empty, which ends the loop; "a=1&&b" gives a="1",
        // skips the empty piece, and gives b an empty value.
        query = end < query.size() ? query.substr(end + 1) : std::string_view();
        if (piece.empty()) {
            continue;
        }
        std::size_t equals = piece.find('=');
        std::string_view key = piece.substr(0, equals);
        std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        setValue(std::string(value), std::string(key));
    }
}

std::string GXURLBuilder::string() const {
    std::string address;
    if (!_scheme.empty()) {
        address += _scheme + "://";
    }
    if (!_username.empty()) {
        address += _username;
        if (!_password.empty()) {
            address += ":" + _password;
        }
        address += "@";
    }
    address += _host;
    if (_port) {
        address += ":" + std::to_string(*_port);
    }
    address += _path;
    // The first parameter follows "?" and every later one follows "&"; with no parameters, no "?"
    // is written.
    const char* separator = "?";
    for (const auto& [key, value] : _params.dictionaryRef()) {
        address += separator + key + "=" + value.string();
        separator = "&";
    }
    if (!_mark.empty()) {
        address += "#" + _mark;
    }
    return address;
}

std::string GXURLBuilder::description() const { return "<GXURLBuilder: '" + string() + "'>"; }
