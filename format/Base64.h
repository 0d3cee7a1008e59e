#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace format {

// Base64 in the standard alphabet ("+", "/", "=" padding), on one line.
class Base64 {
public:
    static std::string encode(const std::vector<std::uint8_t>& bytes);
    static std::string encode(std::string_view bytes);

    // Line breaks and spaces between the characters are skipped and missing
    // padding is supplied. Anything else that is not Base64 gives nothing.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
    static std::optional<std::string> decodeToString(std::string_view text);
};

}  // namespace format
