#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// Digests and random bytes (OpenSSL).
class Crypto {
public:
    static constexpr std::size_t sha1Length = 20;

    static Data sha1(std::string_view bytes);
    static Data sha1(const Data& bytes);
    static Data hmacSHA1(std::string_view key, std::string_view message);
    static Data hmacSHA1(const Data& key, const Data& message);

    // Bytes from the system's cryptographic generator.
    static Data randomBytes(std::size_t count);

    // Two lower-case hexadecimal digits per byte.
    static std::string hexString(const Data& bytes);
    static std::string sha1Hex(std::string_view bytes) { return hexString(sha1(bytes)); }
};

}  // namespace platform
