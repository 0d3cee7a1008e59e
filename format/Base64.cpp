/*
 * Encodes and decodes standard Base64 through OpenSSL's EVP_EncodeBlock and EVP_DecodeBlock.
 * Encoding feeds the input in chunks of whole three-byte groups so each call's int length stays
 * small. Decoding first normalises the text (drops whitespace, checks the alphabet and padding,
 * pads to a multiple of four), then decodes in one call and trims what the padding produced.
 */
#include "format/Base64.h"

#include <openssl/evp.h>

namespace format {

namespace {

std::string encodeBytes(const unsigned char* bytes, std::size_t length) {
    // Four characters per started group of three bytes: 5 bytes give 4 × ((5 + 2) / 3) = 8
    // characters.
    std::string text(4 * ((length + 2) / 3), '\0');
    std::size_t written = 0;
    // EVP_EncodeBlock takes an int length; go in whole groups of three bytes.
    constexpr std::size_t step = 3 * 1024 * 1024;
    for (std::size_t offset = 0; offset < length; offset += step) {
        std::size_t part = std::min(step, length - offset);
        written += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written), bytes + offset,
                                   static_cast<int>(part));
    }
    text.resize(written);
    return text;
}

bool isSkipped(char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; }

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The characters without line breaks, padded to whole groups of four; nothing
// when a character is outside the alphabet or "=" appears anywhere but at the end.
std::optional<std::string> normalisedInput(std::string_view text, std::size_t& padding) {
    std::string compact;
    compact.reserve(text.size() + 3);
    padding = 0;
    for (char c : text) {
        if (isSkipped(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
        } else if (!isAlphabet(c) || padding > 0) {
            return std::nullopt;
        }
        compact.push_back(c);
    }
    // One leftover symbol carries only 6 bits and cannot end any whole byte, so a count of 4k + 1
    // symbols is rejected.
    std::size_t symbols = compact.size() - padding;
    if (symbols % 4 == 1 || padding > 2) {
        return std::nullopt;
    }
    // Two leftover symbols need "==", three need "=", none need nothing; "QQ" becomes "QQ==", and
    // "QUJD=" fails because 1 > 0.
    std::size_t needed = (4 - symbols % 4) % 4;
    if (padding > needed) {
        return std::nullopt;
    }
    compact.append(needed - padding, '=');
    padding = needed;
    return compact;
}

}  // namespace

std::string Base64::encode(const std::vector<std::uint8_t>& bytes) { return encodeBytes(bytes.data(), bytes.size()); }

std::string Base64::encode(std::string_view bytes) {
    return encodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text) {
    std::size_t padding = 0;
    std::optional<std::string> input = normalisedInput(text, padding);
    if (!input) {
        return std::nullopt;
    }
    // Three bytes per group of four characters: "QQ==" reserves 3; empty input returns the empty
    // vector without calling OpenSSL.
    std::vector<std::uint8_t> bytes(input->size() / 4 * 3);
    if (input->empty()) {
        return bytes;
    }
    int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(input->data()),
                                  static_cast<int>(input->size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock writes the padding as zero bytes; they are not data.
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

std::optional<std::string> Base64::decodeToString(std::string_view text) {
    std::optional<std::vector<std::uint8_t>> bytes = decode(text);
    if (!bytes) {
        return std::nullopt;
    }
    // The decoded bytes are copied as they are, with no check that they form valid UTF-8.
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace format
