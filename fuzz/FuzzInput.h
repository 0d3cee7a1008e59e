#pragma once

// What the fuzz targets share: the input as text, taken apart into pieces,
// and a quiet log (a reader that logs every bad input would spend the run
// writing to standard error).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"

namespace fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The input cut at every NUL byte: one input drives several arguments.
inline std::vector<std::string> pieces(std::string_view text, std::size_t atMost) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < atMost) {
        std::size_t end = text.find('\0', start);
        if (end == std::string_view::npos) {
            break;
        }
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.emplace_back(text.substr(std::min(start, text.size())));
    return parts;
}

inline void quietLog() {
    static const bool quiet = [] {
        platform::Log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzz
