#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The argument of a journey command read as words and numbers ("row 0 2",
// "location 69.65 18.96"). Numbers are written in full: "12" and "2.5" are
// numbers, "12ab", " 12", "nan" and "inf" are not. Every command reads its
// numbers here, so that all of them take and refuse the same texts.
class JourneyArguments {
public:
    explicit JourneyArguments(std::string_view text);

    std::size_t wordCount() const { return _words.size(); }
    // The word at `index`, or empty past the last.
    std::string word(std::size_t index) const;

    // The two counting numbers of "SECTION ROW" and nothing after them.
    std::optional<std::pair<int, int>> sectionAndRow() const;

    // A whole number from 0 up.
    static std::optional<int> countingNumber(std::string_view text);
    // A finite decimal number.
    static std::optional<double> decimal(std::string_view text);
    // A decimal number from 0 up: seconds, points.
    static std::optional<double> amount(std::string_view text);
    // A decimal number from -limit to limit: degrees of latitude or longitude.
    static std::optional<double> decimalWithin(std::string_view text, double limit);

private:
    std::vector<std::string> _words;
};
