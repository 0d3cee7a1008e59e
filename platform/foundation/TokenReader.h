#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace platform {

// Takes tokens off the front of a text, as the date code reads patterns
// ("EEE, dd MMM yyyy") and the dates written in them: a token is taken only
// when the text starts with it, and then the text goes on after it.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : _rest(text) {}

    std::string_view rest() const { return _rest; }
    bool atEnd() const { return _rest.empty(); }

    bool take(std::string_view token) {
        if (!_rest.starts_with(token)) {
            return false;
        }
        _rest.remove_prefix(token.size());
        return true;
    }
    // The first of `tokens` the text starts with; list the longest first
    // where one token starts another ("dd " before "d ").
    bool takeAny(std::initializer_list<std::string_view> tokens);
    void skip(std::size_t count) { _rest.remove_prefix(std::min(count, _rest.size())); }

private:
    std::string_view _rest;
};

}  // namespace platform
