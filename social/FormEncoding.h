#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Name–value pairs as the web writes them into addresses and form bodies
// ("a=1&b=two%20words"), and the strict percent-encoding that OAuth signs
// over: every byte except the unreserved A–Z a–z 0–9 "-" "." "_" "~" becomes
// "%XX" with upper-case digits.
class FormEncoding {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    static std::string percentEncode(std::string_view text);
    // "%XX" sequences decoded; with `plusIsSpace` (form bodies) "+" is a blank.
    // A "%" not followed by two hexadecimal digits stays as it is.
    static std::string percentDecode(std::string_view text, bool plusIsSpace = true);

    // "name=value&…", each side percent-encoded, in the order given.
    static std::string encode(const Pairs& pairs);
    // The pairs of a query or form body; a piece without "=" is a name with an
    // empty value, empty pieces are skipped.
    static Pairs decode(std::string_view text);
    // The first value of `name`, or empty.
    static std::string value(const Pairs& pairs, const std::string& name);
};
