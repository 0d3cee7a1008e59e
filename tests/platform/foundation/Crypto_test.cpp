/*
 * Checks Crypto's SHA-1, HMAC-SHA1, hex and random-byte helpers against known digests. It also
 * checks Random's seeding, its replaceable number source and its bounded draws. The Random tests
 * change a process-wide source and end with useSystemSource, so later draws come from the system
 * again.
 */
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Random.h"

using platform::Crypto;
using platform::Data;
using platform::Random;

namespace {

// Builds count copies of one byte, which the key and message rows need.
Data repeated(std::uint8_t byte, std::size_t count) { return Data(count, byte); }
Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

}  // namespace

TEST(CryptoTest, SHA1MatchesTheStandardVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The last row hashes a million bytes, far more than one 64-byte SHA-1 block, so processing
    // across many blocks is covered.
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crypto::sha1Hex(c.message), c.digest) << c.message.substr(0, 20);
        // The text and byte overloads must agree on every message.
        EXPECT_EQ(Crypto::hexString(Crypto::sha1(bytesOf(c.message))), c.digest);
    }
    // The text overload returns raw digest bytes, sha1Length of them, not hex.
    EXPECT_EQ(Crypto::sha1("abc").size(), Crypto::sha1Length);
}

TEST(CryptoTest, HMACSHA1MatchesRFC2202) {
    Data key4;
    // key4 holds the 25 bytes 1 to 25 in order.
    for (std::uint8_t i = 1; i <= 25; ++i) {
        key4.push_back(i);
    }
    struct Case {
        Data key;
        Data message;
        const char* digest;
    };
    // The two 80-byte keys are longer than the 64-byte block, so HMAC hashes them before use.
    const Case cases[] = {
        {repeated(0x0b, 20), bytesOf("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
        {bytesOf("Jefe"), bytesOf("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {repeated(0xaa, 20), repeated(0xdd, 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, repeated(0xcd, 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {repeated(0x0c, 20), bytesOf("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {repeated(0xaa, 80), bytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {repeated(0xaa, 80), bytesOf("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crypto::hexString(Crypto::hmacSHA1(c.key, c.message)), c.digest);
    }
    // Passing key and message as text gives the same digest as the byte form of the same case.
    EXPECT_EQ(Crypto::hexString(Crypto::hmacSHA1("Jefe", "what do ya want for nothing?")),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(CryptoTest, HexTextHasTwoLowerCaseDigitsPerByte) {
    // Each byte becomes two lower-case digits, with a leading zero below 0x10.
    EXPECT_EQ(Crypto::hexString(Data{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    EXPECT_EQ(Crypto::hexString(Data{}), "");
}

TEST(CryptoTest, RandomBytesDiffer) {
    EXPECT_TRUE(Crypto::randomBytes(0).empty());
    Data first = Crypto::randomBytes(32);
    Data second = Crypto::randomBytes(32);
    EXPECT_EQ(first.size(), 32u);
    // Two 32-byte draws being equal is so unlikely that equality would mean the source repeats.
    EXPECT_NE(first, second);
}

TEST(RandomTest, SeededSequencesRepeatAndTheSystemSourceReturns) {
    Random::seed(2012);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(Random::next32());
    }
    Random::seed(2012);
    std::vector<std::uint32_t> second;
    for (int i = 0; i < 5; ++i) {
        second.push_back(Random::next32());
    }
    EXPECT_EQ(first, second);
    // More than one distinct number shows that the seeded sequence is not constant.
    EXPECT_GT(std::set<std::uint32_t>(first.begin(), first.end()).size(), 1u);

    Random::seed(2013);
    EXPECT_NE(Random::next32(), first[0]);

    Random::useSystemSource();
    std::set<std::uint32_t> drawn;
    for (int i = 0; i < 8; ++i) {
        drawn.insert(Random::next32());
    }
    EXPECT_GT(drawn.size(), 1u);
}

TEST(RandomTest, TestsCanSupplyTheNumbers) {
    std::vector<std::uint32_t> numbers = {7, 0xFFFFFFFF, 0};
    std::size_t next = 0;
    // The lambda holds the local vector and index by reference.
    Random::setSource([&] { return numbers[next++ % numbers.size()]; });
    EXPECT_EQ(Random::next32(), 7u);
    EXPECT_EQ(Random::next32(), 0xFFFFFFFFu);
    EXPECT_EQ(Random::next32(), 0u);
    // Resets the source before those locals go out of scope.
    Random::useSystemSource();
}

TEST(RandomTest, UniformNumbersStayBelowTheBoundWithoutBias) {
    // Below 2^32 mod 3 = 1 lies the number that would favour 0; it is skipped.
    std::vector<std::uint32_t> numbers = {0, 5};
    std::size_t next = 0;
    // Trace: 0 is below 2^32 mod 3 = 1 and is rejected; 5 is kept, and 5 % 3 = 2. next ending at 2
    // shows exactly one redraw.
    Random::setSource([&] { return numbers[next++]; });
    EXPECT_EQ(Random::uniform(3), 2u);
    EXPECT_EQ(next, 2u);
    Random::useSystemSource();

    // A bound of zero or one gives zero.
    EXPECT_EQ(Random::uniform(0), 0u);
    EXPECT_EQ(Random::uniform(1), 0u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_LT(Random::uniform(10), 10u);
    }
}
