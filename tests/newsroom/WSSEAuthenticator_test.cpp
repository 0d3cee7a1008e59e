/*
 * Checks WSSEAuthenticator's digest, its verdict on UsernameToken headers, its memory of used
 * nonces and its reading of Created times. header assembles the four quoted fields in a fixed
 * order. signedHeader fills in the digest from a password, by default that of the one user most
 * tests register. The authenticator keeps the nonces it has accepted, so within a test the order
 * of check calls matters and the same nonce passes only once.
 */
#include "newsroom/src/WSSEAuthenticator.h"

#include <gtest/gtest.h>

using newsroom::WSSEAuthenticator;
using Verdict = WSSEAuthenticator::Verdict;

namespace {

// A fixed moment, so the window cases do not depend on the clock; most Created times used lie two
// hours after it.
const platform::Date now(1367409600);  // 2013-05-01T12:00:00Z

std::string header(const std::string& username, const std::string& digest, const std::string& nonce,
                   const std::string& created) {
    return "UsernameToken Username=\"" + username + "\", PasswordDigest=\"" + digest + "\", Nonce=\"" + nonce +
           "\", Created=\"" + created + "\"";
}

std::string signedHeader(const std::string& nonce, const std::string& created, const std::string& password = "zvkqt",
                         const std::string& username = "aaaa") {
    return header(username, WSSEAuthenticator::digest(password, created, nonce), nonce, created);
}

TEST(WSSEAuthenticatorTest, DigestIsBase64OfSHA1OfNonceCreatedAndPassword) {
    // Reference values computed with Python's hashlib and base64.
    EXPECT_EQ(WSSEAuthenticator::digest("zvkqt", "2013-05-01T14:00:00Z", "1234567890"), "q1XCJpPsLJFsOG/gVnI0MJn0Jy8=");
    // A non-ASCII password and a leap-day Created time.
    EXPECT_EQ(WSSEAuthenticator::digest("pæssord", "2024-02-29T23:59:59Z", "42"), "8M7ES2mGF5LMQyW53T9ixdZQyto=");
}

TEST(WSSEAuthenticatorTest, JudgesHeaders) {
    struct Case {
        const char* what;
        std::string header;
        Verdict verdict;
    } cases[] = {
        {"a good header", signedHeader("1", "2013-05-01T14:00:00Z"), Verdict::Accepted},
        {"the reference header", header("aaaa", "q1XCJpPsLJFsOG/gVnI0MJn0Jy8=", "1234567890", "2013-05-01T14:00:00Z"),
         Verdict::Accepted},
        {"fields in another order",
         "UsernameToken Created=\"2013-05-01T12:00:00Z\", Nonce=\"2\", Username=\"aaaa\", "
         "PasswordDigest=\"" +
             WSSEAuthenticator::digest("zvkqt", "2013-05-01T12:00:00Z", "2") + "\"",
         Verdict::Accepted},
        {"no header", "", Verdict::Missing},
        {"another scheme", "Basic YWFhYTp6dmtxdA==", Verdict::Malformed},
        {"a field missing", "UsernameToken Username=\"aaaa\", Nonce=\"3\", Created=\"2013-05-01T14:00:00Z\"",
         Verdict::Malformed},
        {"a field twice", signedHeader("4", "2013-05-01T14:00:00Z") + ", Nonce=\"5\"", Verdict::Malformed},
        {"an unquoted value", "UsernameToken Username=aaaa, PasswordDigest=\"x\", Nonce=\"6\", Created=\"c\"",
         Verdict::Malformed},
        {"an empty nonce", signedHeader("", "2013-05-01T14:00:00Z"), Verdict::Malformed},
        {"an unknown user", signedHeader("7", "2013-05-01T14:00:00Z", "zvkqt", "bbbb"), Verdict::UnknownUser},
        {"a wrong password", signedHeader("8", "2013-05-01T14:00:00Z", "zvkqT"), Verdict::WrongDigest},
        {"a tampered digest", header("aaaa", "r1XCJpPsLJFsOG/gVnI0MJn0Jy8=", "1234567890", "2013-05-01T14:00:00Z"),
         Verdict::WrongDigest},
        {"a changed nonce", header("aaaa", "q1XCJpPsLJFsOG/gVnI0MJn0Jy8=", "1234567891", "2013-05-01T14:00:00Z"),
         Verdict::WrongDigest},
        {"a day ahead", signedHeader("9", "2013-05-02T12:00:00Z"), Verdict::Accepted},
        {"a day behind", signedHeader("10", "2013-04-30T12:00:00Z"), Verdict::Accepted},
        {"more than a day ahead", signedHeader("11", "2013-05-02T12:00:01Z"), Verdict::OutOfWindow},
        {"more than a day behind", signedHeader("12", "2013-04-30T11:59:59Z"), Verdict::OutOfWindow},
        {"a time without its Z", signedHeader("13", "2013-05-01T14:00:00"), Verdict::OutOfWindow},
        {"a day that does not exist", signedHeader("14", "2013-04-31T12:00:00Z"), Verdict::OutOfWindow},
    };
    // One authenticator serves every case, so each signed case uses a nonce of its own; a repeated
    // one would come back as ReusedNonce instead of the verdict under test.
    WSSEAuthenticator authenticator(std::map<std::string, std::string>{{"aaaa", "zvkqt"}});
    for (const Case& c : cases) {
        // On failure the case's label and header are printed.
        EXPECT_EQ(authenticator.check(c.header, now), c.verdict) << c.what << ": " << c.header;
    }
}

TEST(WSSEAuthenticatorTest, NonceIsAcceptedOncePerUserWhileItsHeaderCouldBeValid) {
    WSSEAuthenticator authenticator({{"aaaa", "zvkqt"}, {"cccc", "other"}});
    std::string created = "2013-05-01T14:00:00Z";

    EXPECT_EQ(authenticator.check(signedHeader("77", created), now), Verdict::Accepted);
    EXPECT_EQ(authenticator.check(signedHeader("77", created), now), Verdict::ReusedNonce);
    // One hour later with a new Created time the header is still inside its window, yet the nonce
    // counts as used.
    EXPECT_EQ(authenticator.check(signedHeader("77", "2013-05-01T15:00:00Z"), now.addingTimeInterval(3600)),
              Verdict::ReusedNonce)
        << "a new time does not make an old nonce new";
    EXPECT_EQ(authenticator.check(signedHeader("77", created, "other", "cccc"), now), Verdict::Accepted)
        << "another user's nonces are their own";
    EXPECT_EQ(authenticator.check(signedHeader("78", created, "wrong"), now), Verdict::WrongDigest);
    // Nonce 78 failed its digest first and so was not kept.
    EXPECT_EQ(authenticator.check(signedHeader("78", created), now), Verdict::Accepted)
        << "a refused header does not use up its nonce";

    // The first header stays acceptable until a day after its created time.
    platform::Date lastMoment = now.addingTimeInterval(2 * 3600 + 86400);
    // lastMoment is now + 7,200 + 86,400 seconds, exactly one day after Created: the last second
    // this header is inside its window.
    EXPECT_EQ(authenticator.check(signedHeader("77", created), lastMoment), Verdict::ReusedNonce);
    // One second later the window decides before the nonce, so the verdict is OutOfWindow, not
    // ReusedNonce.
    EXPECT_EQ(authenticator.check(signedHeader("77", created), lastMoment.addingTimeInterval(1)), Verdict::OutOfWindow);
    // Created one day and two seconds after the first header, so inside its window at this moment,
    // while no header with the first Created time can still pass.
    EXPECT_EQ(authenticator.check(signedHeader("77", "2013-05-02T14:00:02Z"), lastMoment.addingTimeInterval(1)),
              Verdict::Accepted)
        << "forgotten once no header with it can be valid";
}

TEST(WSSEAuthenticatorTest, ReadsCreatedAsAWallClockTime) {
    // 1,367,416,800 is now + 7,200, the two hours between the fixed moment and this time.
    EXPECT_EQ(WSSEAuthenticator::createdDate("2013-05-01T14:00:00Z")->timeIntervalSince1970(), 1367416800);
    EXPECT_EQ(WSSEAuthenticator::createdDate("2024-02-29T00:00:00Z")->timeIntervalSince1970(), 1709164800);
    // Each is refused: 29 February in a non-leap year, month 13, hour 24, an offset instead of Z,
    // unpadded fields, a non-digit, and the empty string.
    for (const char* text : {"2023-02-29T00:00:00Z", "2013-13-01T00:00:00Z", "2013-05-01T24:00:00Z",
                             "2013-05-01T14:00:00+02:00", "2013-5-1T14:00:00Z", "x013-05-01T14:00:00Z", ""}) {
        EXPECT_FALSE(WSSEAuthenticator::createdDate(text)) << text;
    }
}

}  // namespace
