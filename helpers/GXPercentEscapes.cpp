#include "helpers/GXPercentEscapes.h"

#include <cstring>

namespace {

bool standsInAnAddress(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // Unreserved marks, reserved delimiters and the fragment mark.
    return c != '\0' && std::strchr("-_.!~*'()" ";/?:@&=+$," "#", c) != nullptr;
}

}  // namespace

std::string GXPercentEscapes::stringByAddingPercentEscapes(std::string_view text) {
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text) {
        if (standsInAnAddress(c)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hexDigits[c >> 4];
            escaped += hexDigits[c & 0x0F];
        }
    }
    return escaped;
}
