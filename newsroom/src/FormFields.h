#pragma once

#include <map>
#include <string>
#include <string_view>

namespace newsroom {

// Form fields ("a=1&b=x%3Dy", a query or an application/x-www-form-urlencoded
// body) read as a web server reads them.
class FormFields {
public:
    // Pairs split at "&", each name up to its first "=", the value everything
    // after it; empty pieces are skipped. Names and values are decoded.
    static void add(std::string_view text, std::multimap<std::string, std::string>& fields);
    // "%XX" becomes its byte and "+" a blank; a "%" without two hex digits stays.
    static std::string decoded(std::string_view text);
};

}  // namespace newsroom
