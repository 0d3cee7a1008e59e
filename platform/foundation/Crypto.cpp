/*
 * Thin OpenSSL wrappers: SHA-1 and HMAC-SHA1 digests returned as Data, random bytes with a
 * fallback source, and lower-case hex text.
 */
#include "platform/foundation/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <limits>
#include <random>
#include <stdexcept>

namespace platform {

namespace {

std::string_view viewOf(const Data& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

Data Crypto::sha1(std::string_view bytes) {
    // The buffer is sized for the largest digest and cut to the length OpenSSL reports, 20 bytes
    // for SHA-1; a failure throws instead of returning an empty digest.
    Data digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1) {
        throw std::runtime_error("SHA-1 is not available");
    }
    digest.resize(length);
    return digest;
}

Data Crypto::sha1(const Data& bytes) { return sha1(viewOf(bytes)); }

Data Crypto::hmacSHA1(std::string_view key, std::string_view message) {
    Data digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // HMAC takes the key length as an int, so a longer key throws rather than being truncated.
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        !HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length)) {
        throw std::runtime_error("HMAC-SHA1 is not available");
    }
    digest.resize(length);
    return digest;
}

Data Crypto::hmacSHA1(const Data& key, const Data& message) { return hmacSHA1(viewOf(key), viewOf(message)); }

Data Crypto::randomBytes(std::size_t count) {
    Data bytes(count);
    // An empty request returns at once without touching OpenSSL.
    if (count == 0) {
        return bytes;
    }
    // Counts too large for the int parameter of RAND_bytes go straight to random_device.
    if (count <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
        RAND_bytes(bytes.data(), static_cast<int>(count)) == 1) {
        return bytes;
    }
    // The generator could not be seeded; the kernel's source still can.
    std::random_device device;
    for (std::uint8_t& byte : bytes) {
        // Only the low eight bits of each random_device value are kept.
        byte = static_cast<std::uint8_t>(device());
    }
    return bytes;
}

std::string Crypto::hexString(const Data& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // High nibble first: 0xA7 becomes "a7".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

}  // namespace platform
