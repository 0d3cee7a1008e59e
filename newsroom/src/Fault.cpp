/*
 * Converts faults between their text names and Fault values. parse splits off a trailing
 * ":after:N", reads the kind with parseKind, then applies after(N); name rebuilds the same text
 * and adds the suffix only when spared is positive. So parse("500:after:3") gives a server error
 * sparing three requests, and name turns it back into "500:after:3".
 */
#include "newsroom/src/Fault.h"

#include <charconv>

namespace newsroom {

namespace {

const std::string afterMarker = ":after:";

std::optional<Fault> parseKind(const std::string& text) {
    using Kind = Fault::Kind;
    if (text == "none") return Fault{};
    if (text == "down") return Fault::down();
    if (text == "500") return Fault::serverError();
    if (text == "cut-off") return Fault::cutOff();
    if (text == "truncated") return Fault::truncated();
    if (text == "garbage") return Fault::garbage();
    if (text == "no-last-modified") return Fault::noLastModified();
    if (text == "held") return Fault::held();
    if (text == "redirect-loop") return Fault::redirectLoop();
    if (text == "endless") return Fault::endless();
    if (text == "wrong-kind") return Fault::wrongKind();
    const std::string slowPrefix = "slow:";
    // A starts-with test: only the digits after "slow:" are read. "slow:" alone, "slow:-5" and
    // "slow:15ms" all fall through to nullopt, from an empty range, a negative value and unread
    // trailing text.
    if (text.rfind(slowPrefix, 0) == 0) {
        int milliseconds = 0;
        const char* begin = text.data() + slowPrefix.size();
        const char* end = text.data() + text.size();
        auto [last, error] = std::from_chars(begin, end, milliseconds);
        if (error == std::errc() && last == end && milliseconds >= 0) {
            return Fault{Kind::Slow, milliseconds};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Fault> Fault::parse(const std::string& text) {
    // The last marker is taken, so "down:after:1:after:2" leaves "down:after:1" for parseKind,
    // which rejects it.
    size_t marker = text.rfind(afterMarker);
    if (marker == std::string::npos) {
        return parseKind(text);
    }
    std::optional<Fault> fault = parseKind(text.substr(0, marker));
    int spared = 0;
    const char* begin = text.data() + marker + afterMarker.size();
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(begin, end, spared);
    // Rejects "none:after:2", "down:after:" with no number, "down:after:x", a negative count and a
    // count too large for int, which from_chars reports as out of range.
    if (!fault || fault->kind == Kind::None || error != std::errc() || last != end || begin == end || spared < 0) {
        return std::nullopt;
    }
    return fault->after(spared);
}

std::string Fault::name() const {
    std::string kindName = nameOfKind();
    // "500:after:0" parses to spared 0 and so is named plain "500".
    return spared > 0 ? kindName + afterMarker + std::to_string(spared) : kindName;
}

std::string Fault::nameOfKind() const {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::Down:
            return "down";
        case Kind::Slow:
            return "slow:" + std::to_string(milliseconds);
        case Kind::ServerError:
            return "500";
        case Kind::CutOff:
            return "cut-off";
        case Kind::Truncated:
            return "truncated";
        case Kind::Garbage:
            return "garbage";
        case Kind::NoLastModified:
            return "no-last-modified";
        case Kind::Held:
            return "held";
        case Kind::RedirectLoop:
            return "redirect-loop";
        case Kind::Endless:
            return "endless";
        case Kind::WrongKind:
            return "wrong-kind";
    }
    // Reached only if kind holds a value outside the listed enumerators.
    return "none";
}

}  // namespace newsroom
