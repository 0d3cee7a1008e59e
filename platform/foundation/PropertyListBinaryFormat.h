#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// The layout of a binary property list ("bplist00") that its reader and its
// writer share: the header, the trailer, the marker bytes and big-endian
// numbers of 1, 2, 4 or 8 bytes. The number functions are called for every
// object and reference of a document, so they are inline.
class PropertyListBinaryFormat {
public:
    static constexpr std::string_view header = "bplist00";
    static constexpr std::size_t trailerLength = 32;

    // Marker bytes: the high nibble names the kind, the low one holds a small
    // count or the size of what follows.
    static constexpr std::uint8_t falseMarker = 0x08;
    static constexpr std::uint8_t trueMarker = 0x09;
    static constexpr std::uint8_t integerKind = 0x1;
    static constexpr std::uint8_t realMarker = 0x23;  // 8-byte real
    static constexpr std::uint8_t dateMarker = 0x33;
    static constexpr std::uint8_t dataKind = 0x4;
    static constexpr std::uint8_t asciiKind = 0x5;
    static constexpr std::uint8_t utf16Kind = 0x6;
    static constexpr std::uint8_t arrayKind = 0xA;
    static constexpr std::uint8_t dictionaryKind = 0xD;

    // Offsets and references take 1, 2, 4 or 8 bytes, as Apple's and
    // libplist's writers size them.
    static std::uint8_t bytesFor(std::uint64_t largest) {
        return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFF ? 4 : 8;
    }

    // Big-endian numbers of 1, 2, 4 or 8 bytes, stored whole.
    static void putBigEndian(std::uint8_t* at, std::uint64_t number, std::size_t size);
    // Numbers of 1, 2, 4 and 8 bytes (what writers use) are loaded whole,
    // other sizes byte by byte.
    static std::uint64_t loadBigEndian(const std::uint8_t* at, std::size_t size);

    // Non-negative integers in 1, 2, 4 or 8 bytes; negative ones always in
    // 8, as two's complement.
    static std::size_t integerBytes(std::int64_t number) { return 1 + (std::size_t{1} << integerPower(number)); }
    static std::uint8_t* putInteger(std::uint8_t* at, std::int64_t number);

    // A marker with a count of 15 or more is followed by the count as an integer.
    static std::size_t markerBytes(std::uint64_t count) {
        return count < 15 ? 1 : 1 + integerBytes(static_cast<std::int64_t>(count));
    }
    static std::uint8_t* putMarker(std::uint8_t* at, std::uint8_t kind, std::uint64_t count);
    static std::uint8_t* putDouble(std::uint8_t* at, std::uint8_t marker, double number);

    // The trailer: six unused bytes, the two sizes, the object count, the
    // top object's index (the first object) and where the offsets begin.
    static void putTrailer(std::uint8_t* at, std::uint8_t offsetSize, std::uint8_t referenceSize, std::uint64_t objects,
                           std::uint64_t offsetTable);

private:
    static int integerPower(std::int64_t number) {
        auto bits = static_cast<std::uint64_t>(number);
        return number < 0 || bits > 0xFFFFFFFF ? 3 : bits > 0xFFFF ? 2 : bits > 0xFF ? 1 : 0;
    }
};

inline void PropertyListBinaryFormat::putBigEndian(std::uint8_t* at, std::uint64_t number, std::size_t size) {
    switch (size) {
        case 1:
            at[0] = static_cast<std::uint8_t>(number);
            return;
        case 2: {
            auto half = static_cast<std::uint16_t>(number);
            if constexpr (std::endian::native == std::endian::little) {
                half = __builtin_bswap16(half);
            }
            std::memcpy(at, &half, 2);
            return;
        }
        case 4: {
            auto word = static_cast<std::uint32_t>(number);
            if constexpr (std::endian::native == std::endian::little) {
                word = __builtin_bswap32(word);
            }
            std::memcpy(at, &word, 4);
            return;
        }
        default: {
            if constexpr (std::endian::native == std::endian::little) {
                number = __builtin_bswap64(number);
            }
            std::memcpy(at, &number, 8);
            return;
        }
    }
}

inline std::uint64_t PropertyListBinaryFormat::loadBigEndian(const std::uint8_t* at, std::size_t size) {
    switch (size) {
        case 1:
            return at[0];
        case 2: {
            std::uint16_t number;
            std::memcpy(&number, at, 2);
            return std::endian::native == std::endian::little ? __builtin_bswap16(number) : number;
        }
        case 4: {
            std::uint32_t number;
            std::memcpy(&number, at, 4);
            return std::endian::native == std::endian::little ? __builtin_bswap32(number) : number;
        }
        case 8: {
            std::uint64_t number;
            std::memcpy(&number, at, 8);
            return std::endian::native == std::endian::little ? __builtin_bswap64(number) : number;
        }
        default: {
            std::uint64_t number = 0;
            for (std::size_t i = 0; i < size; ++i) {
                number = (number << 8) | at[i];
            }
            return number;
        }
    }
}

inline std::uint8_t* PropertyListBinaryFormat::putInteger(std::uint8_t* at, std::int64_t number) {
    int power = integerPower(number);
    *at++ = static_cast<std::uint8_t>(integerKind << 4 | power);
    putBigEndian(at, static_cast<std::uint64_t>(number), std::size_t{1} << power);
    return at + (std::size_t{1} << power);
}

inline std::uint8_t* PropertyListBinaryFormat::putMarker(std::uint8_t* at, std::uint8_t kind, std::uint64_t count) {
    if (count < 15) {
        *at++ = static_cast<std::uint8_t>(kind << 4 | count);
        return at;
    }
    *at++ = static_cast<std::uint8_t>(kind << 4 | 0xF);
    return putInteger(at, static_cast<std::int64_t>(count));
}

inline std::uint8_t* PropertyListBinaryFormat::putDouble(std::uint8_t* at, std::uint8_t marker, double number) {
    *at++ = marker;
    putBigEndian(at, std::bit_cast<std::uint64_t>(number), 8);
    return at + 8;
}

}  // namespace platform
