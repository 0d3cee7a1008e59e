/*
 * Converts text to and from percent escapes. Adding writes every byte other than letters, digits
 * and the listed marks and delimiters as "%XX" in uppercase hex. Replacing turns each "%XX" back
 * into its byte, then keeps the result only if it is well-formed UTF-8.
 */
#include "helpers/GXPercentEscapes.h"

#include <cstring>

namespace {

// The explicit '\0' test is needed because strchr would otherwise find the string's own terminator
// and accept NUL.
bool standsInAnAddress(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // Unreserved marks, reserved delimiters and the fragment mark.
    return c != '\0' && std::strchr(
                            "-_.!~*'()"
                            ";/?:@&=+$,"
                            "#",
                            c) != nullptr;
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
            // High nibble then low: a space (0x20) gives "%20". Reading as unsigned char keeps a
            // byte such as 0xC3 from sign-extending, so it gives "%C3".
            escaped += hexDigits[c >> 4];
            escaped += hexDigits[c & 0x0F];
        }
    }
    return escaped;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the sequence length. Stray continuation bytes 0x80–0xBF, 0xC0, 0xC1
        // and bytes above 0xF4 give 0 and fail.
        std::size_t length = lead < 0x80                      ? 1
                             : (lead >= 0xC2 && lead <= 0xDF) ? 2
                             : (lead >= 0xE0 && lead <= 0xEF) ? 3
                             : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                              : 0;
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> GXPercentEscapes::stringByReplacingPercentEscapes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // A "%" needs two characters after it: for "a%4", i is 1 and i + 2 equals the size 3, so
        // the whole decode fails.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!isUTF8(bytes)) {
        return std::nullopt;
    }
    return bytes;
}
