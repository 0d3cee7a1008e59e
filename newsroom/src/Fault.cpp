#include "newsroom/src/Fault.h"

#include <charconv>

namespace newsroom {

std::optional<Fault> Fault::parse(const std::string& text) {
    if (text == "none") return Fault{};
    if (text == "down") return down();
    if (text == "500") return serverError();
    if (text == "cut-off") return cutOff();
    if (text == "garbage") return garbage();
    if (text == "no-last-modified") return noLastModified();
    const std::string slowPrefix = "slow:";
    if (text.rfind(slowPrefix, 0) == 0) {
        int milliseconds = 0;
        const char* begin = text.data() + slowPrefix.size();
        const char* end = text.data() + text.size();
        auto [last, error] = std::from_chars(begin, end, milliseconds);
        if (error == std::errc() && last == end && milliseconds >= 0) {
            return slow(milliseconds);
        }
    }
    return std::nullopt;
}

std::string Fault::name() const {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Down: return "down";
        case Kind::Slow: return "slow:" + std::to_string(milliseconds);
        case Kind::ServerError: return "500";
        case Kind::CutOff: return "cut-off";
        case Kind::Garbage: return "garbage";
        case Kind::NoLastModified: return "no-last-modified";
    }
    return "none";
}

}  // namespace newsroom
