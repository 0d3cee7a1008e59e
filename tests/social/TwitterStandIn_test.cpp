// The newsroom's Twitter stand-in checked with requests signed by the
// application's own OAuth signer, as a real OAuth 1.0a service would check them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include <string>
#include <vector>

#include "SocialFixture.h"
#include "newsroom/src/TwitterService.h"
#include "platform/foundation/URLConnection.h"
#include "social/OAuthRequest.h"
#include "social/FormEncoding.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/NewsroomServices.h"
#include "platform/foundation/HostMap.h"
#include "support/RawConnection.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Same consumer pair the engine tests use, so the service knows its secret.
const OAuthConsumer standInConsumer{"velamorvik-consumer-key", "velamorvik-consumer-secret"};
// Registered with the service in SetUp, so requests signed with it are accepted without any
// sign-in.
const OAuthToken token{"stand-in-test-token", "stand-in-test-secret"};
const std::string statusAddress = "http://api.twitter.test/1/statuses/update.json";
constexpr long long now = 1'340'000'000;  // the fixture's frozen clock

std::string standInBodyOf(const URLConnection::Result& result) {
    return std::string(result.data.begin(), result.data.end());
}

// A missing response yields 0 instead of a null dereference, so a failed connection shows up as a
// mismatched status code.
int statusCodeOf(const URLConnection::Result& result) { return result.response ? result.response->statusCode() : 0; }

}  // namespace

class TwitterStandInTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Ties the token to the consumer and a screen name before each test runs.
        twitter().addAccessToken(token.key, token.secret, standInConsumer.key, "morvikleser");
    }
    newsroom::TwitterService& twitter() { return *server.services().twitter; }

    // Returns the request unsigned so a test can still set its timestamp or nonce before signing.
    static OAuthRequest statusUpdate(const std::string& text) {
        OAuthRequest request("POST", statusAddress, standInConsumer, token);
        request.addParameter("status", text);
        return request;
    }
    // Status texts in the order the service accepted them.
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
    // Filled with the texts of accepted cases only, in case order, to compare against what the
    // service posted.
    std::vector<std::string> expectedPosts;
    int number = 0;
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the timestamp under test.
        SCOPED_TRACE(c.timestamp);
        // Each case posts a distinct text, so the posted list shows exactly which cases got
        // through.
        std::string text = "Melding " + std::to_string(++number);
        OAuthRequest request = statusUpdate(text);
        request.setTimestamp(c.timestamp);
        // The timestamp is set before signing, so it is covered by the signature and only the
        // window check can refuse it.
        auto result = URLConnection::sendSynchronousRequest(request.signedRequest());
        if (c.accepted) {
            EXPECT_EQ(statusCodeOf(result), 200) << standInBodyOf(result);
            expectedPosts.push_back(text);
        } else {
            EXPECT_EQ(statusCodeOf(result), 401);
        }
    }
    EXPECT_EQ(postedTexts(), expectedPosts);
    // The five cases that parse as integers but lie outside ±300 seconds are refused for their
    // timestamp. The value too large for any integer is refused as malformed authorization.
    EXPECT_EQ(twitter().refusals(),
              (std::vector<std::string>{"timestamp out of bounds", "timestamp out of bounds", "timestamp out of bounds",
                                        "timestamp out of bounds", "timestamp out of bounds",
                                        "malformed OAuth authorization"}));

    OAuthRequest old = statusUpdate("Fra i fjor");
    // An hour back is well outside the window. This refusal is used to check the error body the
    // service returns.
    old.setTimestamp(std::to_string(now - 3600));
    auto refused = URLConnection::sendSynchronousRequest(old.signedRequest());
    EXPECT_NE(standInBodyOf(refused).find("\"code\": 135"), std::string::npos) << standInBodyOf(refused);
    EXPECT_NE(standInBodyOf(refused).find("Timestamp out of bounds."), std::string::npos);
}

TEST_F(TwitterStandInTest, UsedNoncesAreForgottenOnceTheWindowHasPassedAndTheRequestStaysRefused) {
    OAuthRequest first = statusUpdate("Første melding");
    // A fixed nonce, so the same value can be sent again later with a different timestamp.
    first.setNonce("fast-nonce");
    URLRequest signedFirst = first.signedRequest();
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(signedFirst)), 200);
    // The identical signed request, sent again at once, is refused because its nonce was already
    // used.
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(signedFirst)), 401) << "replayed at once";
    EXPECT_EQ(twitter().rememberedNonceCount(), 1u);

    // Moving the clock 301 seconds puts the first request's timestamp just outside the 300-second
    // window.
    Clock::advance(301);
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(statusUpdate("Andre melding").signedRequest())), 200);
    // The count stays 1: the old nonce was dropped and the new request's nonce took its place.
    EXPECT_EQ(twitter().rememberedNonceCount(), 1u) << "the first nonce left the window and was forgotten";
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(signedFirst)), 401)
        << "a forgotten nonce is still no way in: its timestamp is too old";

    OAuthRequest sameNonceNewTime = statusUpdate("Tredje melding");
    // Same nonce as the first request, but signed now with the current timestamp.
    sameNonceNewTime.setNonce("fast-nonce");
    EXPECT_EQ(statusCodeOf(URLConnection::sendSynchronousRequest(sameNonceNewTime.signedRequest())), 200)
        << "a nonce is unique per timestamp";
    EXPECT_EQ(postedTexts(), (std::vector<std::string>{"Første melding", "Andre melding", "Tredje melding"}));
    // One refusal for the immediate replay and one for the late replay; the accepted requests add
    // nothing.
    EXPECT_EQ(twitter().refusals(), (std::vector<std::string>{"nonce already used", "timestamp out of bounds"}));
}

// A body that is not a form is outside the signature: anyone on the way could
// have written it, so the status is never taken from it.
TEST_F(TwitterStandInTest, TheStatusIsTakenOnlyFromParametersTheSignatureCovers) {
    // Overwrites the content type and body after signing. A text/plain body is not a form, so none
    // of it enters the signature.
    auto withUnsignedBody = [](URLRequest request, const std::string& body) {
        request.setValue("text/plain", "Content-Type");
        request.setHTTPBody(Data(body.begin(), body.end()));
        return request;
    };

    // No status parameter is signed, so the service answers 403 even though the body claims a
    // status.
    OAuthRequest nothingSigned("POST", statusAddress, standInConsumer, token);
    auto result = URLConnection::sendSynchronousRequest(
        withUnsignedBody(nothingSigned.signedRequest(), "status=Falsk%20melding"));
    EXPECT_EQ(statusCodeOf(result), 403);
    EXPECT_NE(standInBodyOf(result).find("Missing required parameter: status."), std::string::npos)
        << standInBodyOf(result);

    // The status in the query string is covered by the signature, so it is posted and the unsigned
    // body is ignored.
    OAuthRequest signedInQuery("POST", statusAddress + "?status=Fra%20adressen", standInConsumer, token);
    result = URLConnection::sendSynchronousRequest(
        withUnsignedBody(signedInQuery.signedRequest(), "status=Falsk%20melding"));
    EXPECT_EQ(statusCodeOf(result), 200) << standInBodyOf(result);

    EXPECT_EQ(postedTexts(), std::vector<std::string>{"Fra adressen"});
}

namespace {

// Decodes a form-encoded string and returns one field's value.
std::string formValue(const std::string& form, const std::string& name) {
    return FormEncoding::value(FormEncoding::decode(form), name);
}

// The newsroom inside the program starts again at every launch; a token it
// given out through the sign-in before must still post, as the application
// keeps its login.
TEST(TwitterStandInRestartTest, ATokenIssuedBeforeARestartStillPosts) {
    // Gives the test a main run loop, the frozen clock and fresh shared instances.
    TestEnvironment environment;
    // Saved so the host map can be put back after the second newsroom is stopped.
    HostMap previous = HostMap::current();
    // mkdtemp fills in the XXXXXX in place. Both newsroom instances use this folder, and that
    // shared data is what lets the token survive.
    std::string data = (std::filesystem::temp_directory_path() / "vela-twitter-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(data.data()));
    // Installs the services on the given data folder, starts the newsroom, and points the service
    // host names at its loopback port. The port is only known once the newsroom has started.
    auto startNewsroom = [&](newsroom::Newsroom& room) {
        newsroom::installServices(room, data);
        ASSERT_TRUE(room.start());
        HostMap::setCurrent(HostMap(room.hostNames(), "127.0.0.1", room.port()));
    };
    auto send = [](const OAuthRequest& request) {
        auto result = URLConnection::sendSynchronousRequest(request.signedRequest());
        return std::make_pair(statusCodeOf(result), standInBodyOf(result));
    };
    // Declared outside the block so the access token outlives the first newsroom.
    OAuthToken access;
    {
        newsroom::Newsroom first;
        startNewsroom(first);
        OAuthRequest ask("POST", "http://api.twitter.test/oauth/request_token", standInConsumer);
        // The callback is sent as an OAuth protocol parameter with the token request, the first
        // leg of the three-legged flow.
        ask.addProtocolParameter("oauth_callback", "velamorvik://twitter");
        auto [askStatus, askBody] = send(ask);
        ASSERT_EQ(askStatus, 200) << askBody;
        std::string requestToken = formValue(askBody, "oauth_token");
        // The sign-in page's form, sent as the browser sends it; its answer sends the browser on.
        std::string form = "oauth_token=" + requestToken + "&username=morvikleser&password=hemmelig";
        RawConnection web(first.port());
        // Connection: close makes the server end the connection after answering, which is what
        // lets receiveAll return.
        web.send(
            "POST /oauth/authorize HTTP/1.1\r\nHost: twitter.test\r\nConnection: close\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
            std::to_string(form.size()) + "\r\n\r\n" + form);
        std::string answer = web.receiveAll();
        std::size_t field = answer.find("Location: ");
        ASSERT_NE(field, std::string::npos) << answer;
        // 10 is the length of "Location: ", so the substring is the header's value up to the end
        // of its line.
        std::string location = answer.substr(field + 10, answer.find("\r\n", field) - field - 10);
        // The redirect's query part, after the '?', carries oauth_verifier.
        std::string verifier = formValue(location.substr(location.find('?') + 1), "oauth_verifier");
        ASSERT_FALSE(verifier.empty()) << location;
        // The exchange is signed with the request token and its secret and carries the verifier;
        // the reply holds the access token.
        OAuthRequest exchange("POST", "http://api.twitter.test/oauth/access_token", standInConsumer,
                              OAuthToken{requestToken, formValue(askBody, "oauth_token_secret")});
        exchange.addProtocolParameter("oauth_verifier", verifier);
        auto [status, body] = send(exchange);
        ASSERT_EQ(status, 200) << body;
        access = OAuthToken{formValue(body, "oauth_token"), formValue(body, "oauth_token_secret")};
    }
    // A fresh newsroom on the same data folder. It must accept the token issued by the first one.
    newsroom::Newsroom second;
    startNewsroom(second);
    OAuthRequest update("POST", statusAddress, standInConsumer, access);
    update.addParameter("status", "Ferja er innstilt");
    auto [status, body] = send(update);
    EXPECT_EQ(status, 200) << body;
    second.stop();
    HostMap::setCurrent(previous);
    std::filesystem::remove_all(data);
}

}  // namespace
