/*
 * Splits a command's argument into words and reads the numbers the journey commands take. The
 * constructor keeps each run of non-space characters in order, so leading, trailing and repeated
 * spaces make no empty words. Each static parser hands the whole text to std::from_chars and
 * accepts it only when no error comes back and every character was used. decimal also refuses
 * infinities and NaN, and amount and decimalWithin narrow decimal's result to a range.
 */
#include "app/src/JourneyArguments.h"

#include <cctype>
#include <charconv>
#include <cmath>

JourneyArguments::JourneyArguments(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        // The unsigned char cast keeps std::isspace defined for bytes above 127.
        while (index < text.size() && std::isspace(static_cast<unsigned char>(text[index]))) {
            ++index;
        }
        std::size_t start = index;
        while (index < text.size() && !std::isspace(static_cast<unsigned char>(text[index]))) {
            ++index;
        }
        if (index > start) {
            _words.emplace_back(text.substr(start, index - start));
        }
    }
}

std::string JourneyArguments::word(std::size_t index) const {
    return index < _words.size() ? _words[index] : std::string();
}

std::optional<std::pair<int, int>> JourneyArguments::sectionAndRow() const {
    // Exactly two words are needed: "3" and "0 1 2" both give nullopt.
    if (_words.size() != 2) {
        return std::nullopt;
    }
    auto section = countingNumber(_words[0]);
    auto row = countingNumber(_words[1]);
    if (!section || !row) {
        return std::nullopt;
    }
    return std::pair{*section, *row};
}

std::optional<int> JourneyArguments::countingNumber(std::string_view text) {
    int value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars takes no leading '+' or space, so "+3" and " 3" are refused. "3x" stops
    // early and fails the end check. "-1" parses but fails the sign check, and a value too large
    // for int gives an error code.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> JourneyArguments::decimal(std::string_view text) {
    double value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text is refused before its value is trusted. A text such as "1e999" overflows and
    // fails through the error code, and isfinite catches any infinity or NaN that parses.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> JourneyArguments::amount(std::string_view text) {
    auto value = decimal(text);
    // Zero passes, so "0" is an amount, but "-0.5" is not.
    return value && *value >= 0 ? value : std::nullopt;
}

std::optional<double> JourneyArguments::decimalWithin(std::string_view text, double limit) {
    auto value = decimal(text);
    // Both bounds are inclusive: with limit 90, "90" and "-90" pass and "90.5" does not.
    return value && *value >= -limit && *value <= limit ? value : std::nullopt;
}
