/*
 * Tests Base64 on a SHA-1 digest made with OpenSSL, on short texts with known encodings, on a long
 * input, and on malformed text, which decode rejects by returning an empty optional.
 */
#include "format/Base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using format::Base64;

namespace {

// EVP_Digest fills at most EVP_MAX_MD_SIZE bytes and reports the real length, 20 for SHA-1, so the
// buffer is cut to that length.
std::vector<std::uint8_t> sha1(const std::string& text) {
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha1(), nullptr);
    digest.resize(length);
    return digest;
}

}  // namespace

TEST(Base64Test, ADigestGivesTwentyEightCharactersEndingInPadding) {
    std::vector<std::uint8_t> digest = sha1("abc");
    ASSERT_EQ(digest.size(), 20u);
    std::string text = Base64::encode(digest);
    EXPECT_EQ(text, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(Base64::decode(text), digest);
}

TEST(Base64Test, KnownTextsBothWays) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::encode(c.bytes), c.text);
        EXPECT_EQ(Base64::decodeToString(c.text), c.bytes);
    }
}

// 3000 bytes make 1000 groups of three, so exactly 4000 characters, with no padding and no line
// breaks.
TEST(Base64Test, LongInputStaysOnOneLineAndRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes.push_back(static_cast<char>(i * 7));
    }
    std::string encoded = Base64::encode(bytes);
    EXPECT_EQ(encoded.size(), 4000u);
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Base64::decodeToString(encoded), bytes);
}

// Line breaks are skipped and missing padding is accepted. Stray characters, padding mid-text, a
// lone leftover character, surplus padding and URL-safe letters must all make decode return
// nothing.
TEST(Base64Test, DecodingToleratesLineBreaksAndMissingPaddingButNotGarbage) {
    EXPECT_EQ(Base64::decodeToString("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(Base64::decodeToString("Zm9vYg"), "foob");
    EXPECT_EQ(Base64::decodeToString("Zm9vYg="), "foob");
    EXPECT_EQ(Base64::decodeToString("Zm8"), "fo");
    for (const char* bad : {"Zm9v!", "Zg==Zg==", "Z", "Zm9vY", "Zm9v=", "Zg===", "Zm-_"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64::decode(bad).has_value());
    }
}
