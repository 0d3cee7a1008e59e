/*
 * Percent-encoding and query or form parsing. encode applies percentEncode to both sides of each
 * pair and joins them with '&'; decode splits on '&' and the first '=' and percent-decodes each
 * side; value looks up the first match. percentEncode is the strict form, so a blank becomes %20
 * and never '+'.
 */
#include "social/FormEncoding.h"

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// -1 marks a character that is not a hexadecimal digit, which lets percentDecode keep a malformed
// escape untouched.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string FormEncoding::percentEncode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        // Unsigned so bytes 0x80–0xFF index the digit table by their true value: 0xC3 gives
        // digits[12] 'C' and digits[3] '3', "%C3".
        auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string FormEncoding::percentDecode(std::string_view text, bool plusIsSpace) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Needs two characters after the '%'; for "%4" at the end of the text, '%' and '4' are
        // copied literally.
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%2B" gives 2*16+11 = 43, a '+', appended as is: only a literal '+' becomes a
                // blank.
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += plusIsSpace && c == '+' ? ' ' : c;
    }
    return decoded;
}

std::string FormEncoding::encode(const Pairs& pairs) {
    std::string text;
    for (const auto& [name, value] : pairs) {
        if (!text.empty()) {
            text += '&';
        }
        text += percentEncode(name) + "=" + percentEncode(value);
    }
    return text;
}

FormEncoding::Pairs FormEncoding::decode(std::string_view text) {
    Pairs pairs;
    while (!text.empty()) {
        std::size_t end = text.find('&');
        std::string_view piece = text.substr(0, end);
        // When no '&' remains the whole rest is the last piece and text becomes empty, ending the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (piece.empty()) {
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives name a and value "b=c".
        std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            pairs.emplace_back(percentDecode(piece), "");
        } else {
            pairs.emplace_back(percentDecode(piece.substr(0, equals)), percentDecode(piece.substr(equals + 1)));
        }
    }
    return pairs;
}

// A missing name and a name with an empty value both give empty; callers cannot tell them apart.
std::string FormEncoding::value(const Pairs& pairs, const std::string& name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) {
            return value;
        }
    }
    return "";
}
