#pragma once

#include <optional>
#include <string>
#include <string_view>

// Percent-escaping as UTF-8 for texts that go into an address as they are
// (page-view paths): every byte that may not stand in an address is written
// "%XX", while the characters that give an address its structure
// ("/", "?", "&", "=", ":", "#"…) stay as they are, so "/splash/Blog/id/7 - Fjord"
// becomes "/splash/Blog/id/7%20-%20Fjord".
class GXPercentEscapes {
public:
    static std::string stringByAddingPercentEscapes(std::string_view text);
    // Every "%XX" replaced by its byte; none when a "%" starts no such pair or
    // the bytes are not UTF-8.
    static std::optional<std::string> stringByReplacingPercentEscapes(std::string_view text);
};
