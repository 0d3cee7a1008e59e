/*
 * Decodes form text into a multimap. add cuts the text at each "&", splits every non-empty piece
 * at its first "=", and passes both halves through decoded, which turns "%XX" into a byte and "+"
 * into a blank.
 */
#include "newsroom/src/FormFields.h"

#include <algorithm>
#include <cctype>

namespace newsroom {

namespace {

// Meaningful only for hex digits; decoded checks both digits before calling it.
int hexDigitValue(char digit) {
    return std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0'
                                                           : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10;
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string FormFields::decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Requires both digits to exist: a "%4" at the end is copied literally.
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

void FormFields::add(std::string_view text, std::multimap<std::string, std::string>& fields) {
    std::size_t start = 0;
    // Using <= reads the piece after the last "&": "a=1&" yields a=1, then an empty piece, then
    // start 5 ends the loop.
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('&', start), text.size());
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t equals = piece.find('=');
            // "flag" gives an empty value, and "a=b=c" gives a → "b=c". Repeated names are all
            // kept.
            fields.emplace(decoded(piece.substr(0, equals)),
                           equals == std::string_view::npos ? std::string() : decoded(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
}

}  // namespace newsroom
