// The newsroom's Twitter stand-in checked with requests signed by the
// application's own OAuth signer, as a real OAuth 1.0a service would check them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialFixture.h"
#include "newsroom/src/TwitterService.h"
#include "platform/foundation/URLConnection.h"
#include "social/OAuthRequest.h"

using namespace platform;

namespace {

const OAuthConsumer standInConsumer{"velamorvik-consumer-key", "velamorvik-consumer-secret"};
const OAuthToken token{"stand-in-test-token", "stand-in-test-secret"};
const std::string statusAddress = "http://api.twitter.test/1/statuses/update.json";
constexpr long long now = 1'340'000'000;  // the fixture's frozen clock

std::string standInBodyOf(const URLConnection::Result& result) {
    return std::string(result.data.begin(), result.data.end());
}

int statusCodeOf(const URLConnection::Result& result) { return result.response ? result.response->statusCode() : 0; }

}  // namespace

class TwitterStandInTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        twitter().addAccessToken(token.key, token.secret, standInConsumer.key, "morvikleser");
    }
    newsroom::TwitterService& twitter() { return *server.services().twitter; }

    static OAuthRequest statusUpdate(const std::string& text) {
        OAuthRequest request("POST", statusAddress, standInConsumer, token);
        request.addParameter("status", text);
        return request;
    }
    std::vector<std::string> postedTexts() {
        std::vector<std::string> texts;
        for (const auto& status : twitter().statuses()) {
            texts.push_back(status.text);
        }
        return texts;
    }
};

TEST_F(TwitterStandInTest, OnlyTimestampsWithinFiveMinutesOfTheServiceClockAreAccepted) {
    struct Case {
        std::string timestamp;
        bool accepted;
    } cases[] = {
        {std::to_string(now), true},
        {std::to_string(now - 300), true},
        {std::to_string(now + 300), true},
        {std::to_string(now - 301), false},
        {std::to_string(now + 301), false},
        {"1", false},
        {"9999999999", false},
        {"978307200", false},                   // 2001
        {"99999999999999999999999999", false},  // past any integer
    };
    std::vector<std::string> expectedPosts;
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timestamp);
        std::string text = "Melding " + std::to_string(++number);
        OAuthRequest request = statusUpdate(text);
        request.setTimestamp(c.timestamp);
        auto result = URLConnection::sendSynchronousRequest(request.signedRequest());
        if (c.accepted) {
            EXPECT_EQ(statusCodeOf(result), 200) << standInBodyOf(result);
            expectedPosts.push_back(text);
        } else {
            EXPECT_EQ(statusCodeOf(result), 401);
        }
    }
    EXPECT_EQ(postedTexts(), expectedPosts);
    EXPECT_EQ(twitter().refusals(),
              (std::vector<std::string>{"timestamp out of bounds", "timestamp out of bounds", "timestamp out of bounds",
                                        "timestamp out of bounds", "timestamp out of bounds",
                                        "malformed OAuth authorization"}));

    OAuthRequest old = statusUpdate("Fra i fjor");
    old.setTimestamp(std::to_string(now - 3600));
    auto refused = URLConnection::sendSynchronousRequest(old.signedRequest());
    EXPECT_NE(standInBodyOf(refused).find("\"code\": 135"), std::string::npos) << standInBodyOf(refused);
    EXPECT_NE(standInBodyOf(refused).find("Timestamp out of bounds."), std::string::npos);
}

TEST_F(TwitterStandInTest, UsedNoncesAreForgottenOnceTheWindowHasPassedAndTheRequestStaysRefused) {
    OAuthRequest first = statusUpdate("Første melding");
    first.setNonce("fast-nonce");
    URLRequest signedFirst = first.signedRequest();
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(signedFirst)), 200);
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(signedFirst)), 401) << "replayed at once";
    EXPECT_EQ(twitter().rememberedNonceCount(), 1u);

    Clock::advance(301);
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(statusUpdate("Andre melding").signedRequest())), 200);
    EXPECT_EQ(twitter().rememberedNonceCount(), 1u) << "the first nonce left the window and was forgotten";
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(signedFirst)), 401)
        << "a forgotten nonce is still no way in: its timestamp is too old";

    OAuthRequest sameNonceNewTime = statusUpdate("Tredje melding");
    sameNonceNewTime.setNonce("fast-nonce");
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(sameNonceNewTime.signedRequest())), 200)
        << "a nonce is unique per timestamp";
    EXPECT_EQ(postedTexts(), (std::vector<std::string>{"Første melding", "Andre melding", "Tredje melding"}));
    EXPECT_EQ(twitter().refusals(), (std::vector<std::string>{"nonce already used", "timestamp out of bounds"}));
}

// A body that is not a form is outside the signature: anyone on the way could
// have written it, so the status is never taken from it.
TEST_F(TwitterStandInTest, TheStatusIsTakenOnlyFromParametersTheSignatureCovers) {
    auto withUnsignedBody = [](URLRequest request, const std::string& body) {
        request.setValue("text/plain", "Content-Type");
        request.setHTTPBody(Data(body.begin(), body.end()));
        return request;
    };

    OAuthRequest nothingSigned("POST", statusAddress, standInConsumer, token);
    auto result = URLConnection::sendSynchronousRequest(
        withUnsignedBody(nothingSigned.signedRequest(), "status=Falsk%20melding"));
    EXPECT_EQ(statusCodeOf(result), 403);
    EXPECT_NE(standInBodyOf(result).find("Missing required parameter: status."), std::string::npos)
        << standInBodyOf(result);

    OAuthRequest signedInQuery("POST", statusAddress + "?status=Fra%20adressen", standInConsumer, token);
    result = URLConnection::sendSynchronousRequest(
        withUnsignedBody(signedInQuery.signedRequest(), "status=Falsk%20melding"));
    EXPECT_EQ(statusCodeOf(result), 200) << standInBodyOf(result);

    EXPECT_EQ(postedTexts(), std::vector<std::string>{"Fra adressen"});
}
