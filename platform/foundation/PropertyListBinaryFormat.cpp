/*
 * Fills the 32 trailer bytes at `at`, which the caller must have room for: six zero bytes, the two
 * sizes, then three 8-byte big-endian numbers.
 */
#include "platform/foundation/PropertyListBinaryFormat.h"

namespace platform {

void PropertyListBinaryFormat::putTrailer(std::uint8_t* at, std::uint8_t offsetSize, std::uint8_t referenceSize,
                                          std::uint64_t objects, std::uint64_t offsetTable) {
    std::memset(at, 0, 6);
    at += 6;
    *at++ = offsetSize;
    *at++ = referenceSize;
    putBigEndian(at, objects, 8);
    putBigEndian(at + 8, 0, 8);
    putBigEndian(at + 16, offsetTable, 8);
}

}  // namespace platform
