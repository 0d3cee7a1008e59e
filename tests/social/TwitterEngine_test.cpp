/*
 * Tests that drive TwitterEngine through an OAuth sign-in against the in-process newsroom. Each
 * test asks for a request token, shows the OAuthTwitterController sign-in screen, and submits its
 * web form. It then checks two things: what the recording delegate heard, and what the newsroom's
 * Twitter service stored or refused. RecordingTwitterDelegate is both the engine's delegate and
 * the controller's. It keeps each user's OAuth data in a map and appends every callback to one
 * ordered list that tests compare whole. settle() runs between steps so that network replies and
 * screen changes arrive before anything is asserted.
 */
#include "social/TwitterEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SocialFixture.h"
#include "newsroom/src/TwitterService.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/WebView.h"
#include "social/FormEncoding.h"
#include "social/OAuthRequest.h"
#include "social/OAuthTwitterController.h"

using namespace platform;

namespace {

// Every engine here is set up with this consumer, so the newsroom checks its signatures against
// this secret. The last test also signs requests with it directly.
const OAuthConsumer consumer{"velamorvik-consumer-key", "velamorvik-consumer-secret"};

// Keeps the authorisation data as the application would, and writes down what it hears.
struct RecordingTwitterDelegate : TwitterEngineDelegate, OAuthTwitterControllerDelegate {
    // Username mapped to the form-encoded data the engine hands over. Tests decode it with
    // FormEncoding to read fields such as oauth_token and screen_name.
    std::map<std::string, std::string> stored;
    // One entry per callback, in arrival order. Tests compare the whole vector, so an extra,
    // missing or reordered callback fails them.
    std::vector<std::string> heard;

    void storeCachedTwitterOAuthData(const std::string& data, const std::string& username) override {
        stored[username] = data;
        heard.push_back("store " + username);
    }
    // An engine that finds nothing here gets nullopt. A later engine finds what an earlier sign-in
    // stored, which is how it skips the sign-in screen.
    std::optional<std::string> cachedTwitterOAuthDataForUsername(const std::string& username) override {
        auto found = stored.find(username);
        if (found == stored.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void requestSucceeded(const std::string& identifier) override { heard.push_back("succeeded " + identifier); }
    // The entry joins identifier, numeric code and description, for example "failed <id> 403
    // Status is a duplicate.", so one string pins all three.
    void requestFailed(const std::string& identifier, const Error& error) override {
        heard.push_back("failed " + identifier + " " + std::to_string(error.code()) + " " +
                        error.localizedDescription());
    }
    void authenticatedWithUsername(OAuthTwitterController&, const std::string& username) override {
        heard.push_back("authenticated " + username);
    }
    void OAuthTwitterControllerFailed(OAuthTwitterController&) override { heard.push_back("sign-in failed"); }
    // Cancelling also dismisses the controller, which is why the cancel test then finds no
    // presented screen.
    void OAuthTwitterControllerCanceled(OAuthTwitterController& controller) override {
        heard.push_back("sign-in cancelled");
        controller.dismissModalViewControllerAnimated(true);
    }
};

// Copies the response bytes into a string so tests can search it for a message.
std::string bodyOf(const URLConnection::Result& result) { return std::string(result.data.begin(), result.data.end()); }

}  // namespace

class TwitterEngineTest : public SocialTest {
protected:
    // All engines share the fixture's delegate, so data stored by one engine is visible to the
    // next one made in the same test.
    std::shared_ptr<TwitterEngine> makeEngine() {
        auto engine = std::make_shared<TwitterEngine>(delegate);
        engine->setConsumerKey(consumer.key);
        engine->setConsumerSecret(consumer.secret);
        return engine;
    }

    // The reader signs in on the sign-in screen with the given password.
    std::shared_ptr<OAuthTwitterController> signIn(const std::shared_ptr<TwitterEngine>& engine,
                                                   const std::string& user, const std::string& password) {
        // The token request is issued before the controller is made; the replies arrive during the
        // settle after presenting.
        engine->requestRequestToken();
        auto controller = OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(engine, delegate);
        if (!controller) {
            ADD_FAILURE() << "no sign-in screen";
            // Returns null after recording the failure, so the test goes on and fails on its own
            // expectations.
            return nullptr;
        }
        root->presentModalViewController(controller, true);
        settle();
        // The web view must be on the authorize page carrying the request token before the form is
        // submitted.
        EXPECT_NE(controller->webView()->URL().find("/oauth/authorize?oauth_token="), std::string::npos);
        EXPECT_TRUE(controller->webView()->submitForm("signin", Value{{"username", user}, {"password", password}}));
        // This settle lets the form answer, the redirect and the token exchange finish before the
        // caller inspects the results.
        settle();
        return controller;
    }

    // A new delegate per test, so each test starts with nothing stored and nothing heard.
    std::shared_ptr<RecordingTwitterDelegate> delegate = std::make_shared<RecordingTwitterDelegate>();
};

TEST_F(TwitterEngineTest, ASignInKeepsTheAccessTokenAndASignedStatusReachesTheNewsroom) {
    auto engine = makeEngine();
    auto controller = signIn(engine, "morvikleser", "hemmelig");
    // Storing comes before the authenticated callback; the order is part of what is checked.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"store morvikleser", "authenticated morvikleser"}));
    EXPECT_FALSE(root->presentedViewController()) << "the sign-in screen closed itself";
    auto kept = FormEncoding::decode(delegate->stored["morvikleser"]);
    EXPECT_FALSE(FormEncoding::value(kept, "oauth_token").empty());
    EXPECT_EQ(FormEncoding::value(kept, "screen_name"), "morvikleser");

    // A later client finds the kept data and needs no sign-in.
    delegate->heard.clear();
    auto later = makeEngine();
    later->setUsername("morvikleser");
    // A null controller means the kept data was enough to authorize this engine.
    EXPECT_FALSE(OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(later, delegate));
    std::string identifier = later->sendUpdate("Ferja er innstilt http://vela.link.test/a/1001");
    // sendUpdate only queues the request; it counts as pending until settle() runs the loop.
    EXPECT_EQ(later->pendingRequestCount(), 1u);
    settle();
    // The identifier returned by sendUpdate is the one the success callback carries.
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"succeeded " + identifier});
    auto statuses = server.services().twitter->statuses();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].screenName, "morvikleser");
    EXPECT_EQ(statuses[0].text, "Ferja er innstilt http://vela.link.test/a/1001");
    // The service records the consumer key it verified, which shows the post was signed with this
    // consumer.
    EXPECT_EQ(statuses[0].consumerKey, consumer.key);
}

TEST_F(TwitterEngineTest, AWrongPasswordKeepsTheReaderOnTheSignInPage) {
    auto engine = makeEngine();
    auto controller = signIn(engine, "morvikleser", "feil");
    // A rejected password produces no callback at all; the screen stays open and the engine stays
    // unauthorized.
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_EQ(root->presentedViewController(), controller);
    EXPECT_NE(controller->webView()->currentHTML().find("did not match our records"), std::string::npos);
    EXPECT_FALSE(engine->isAuthorized());

    // The same page accepts a second, correct attempt, so a failed password does not end the
    // sign-in.
    EXPECT_TRUE(
        controller->webView()->submitForm("signin", Value{{"username", "morvikleser"}, {"password", "hemmelig"}}));
    settle();
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"store morvikleser", "authenticated morvikleser"}));
}

TEST_F(TwitterEngineTest, SayingNoOnThePageOrCancellingEndsTheSignInAsCancelled) {
    auto engine = makeEngine();
    engine->requestRequestToken();
    auto controller = OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(engine, delegate);
    root->presentModalViewController(controller, true);
    settle();
    // The first way out is the refusal link inside the page; the second is the navigation bar's
    // Cancel button. Both must produce exactly one cancellation and store nothing.
    ASSERT_TRUE(controller->webView()->tapLink("No, thanks"));
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"sign-in cancelled"});
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(delegate->stored.empty());

    delegate->heard.clear();
    auto second = makeEngine();
    second->requestRequestToken();
    auto another = OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(second, delegate);
    root->presentModalViewController(another, true);
    settle();
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Cancel"));
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"sign-in cancelled"});
}

TEST_F(TwitterEngineTest, AnUnknownConsumerGetsNoRequestTokenAndTheSignInFails) {
    auto engine = std::make_shared<TwitterEngine>(delegate);
    engine->setConsumerKey(consumer.key);
    // A wrong secret makes the token request's signature fail, so no request token comes back.
    engine->setConsumerSecret("not-the-secret");
    engine->requestRequestToken();
    auto controller = OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(engine, delegate);
    root->presentModalViewController(controller, true);
    settle();
    EXPECT_FALSE(engine->requestToken());
    // The controller reports failure once the token request fails, and the screen is gone
    // afterwards.
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"sign-in failed"});
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(server.services().twitter->refusals(), std::vector<std::string>{"invalid signature"});
}

TEST_F(TwitterEngineTest, StatusesTheServiceRefusesAreReportedAsFailures) {
    auto engine = makeEngine();
    signIn(engine, "velanytt", "nyheter2012");
    delegate->heard.clear();

    // 141 characters is one past the 140 the service allows, so the update is refused with 403.
    std::string tooLong = engine->sendUpdate(std::string(141, 'x'));
    settle();
    std::string first = engine->sendUpdate("Stormen er over");
    settle();
    // The same text as the previous accepted status is refused as a duplicate, while the first
    // send of it succeeds.
    std::string again = engine->sendUpdate("Stormen er over");
    settle();
    EXPECT_EQ(delegate->heard,
              (std::vector<std::string>{"failed " + tooLong + " 403 Status is over 140 characters.",
                                        "succeeded " + first, "failed " + again + " 403 Status is a duplicate."}));

    // A client nobody signed in to sends nothing.
    delegate->heard.clear();
    // This engine has no consumer and no stored data for its user. The refusal still arrives
    // through requestFailed with the identifier that sendUpdate returned.
    auto stranger = std::make_shared<TwitterEngine>(delegate);
    stranger->setUsername("nobody");
    std::string refused = stranger->sendUpdate("Hei");
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"failed " + refused + " 401 Not signed in to Twitter."});
}

// The newsroom checks every signature itself: a request changed after it was
// signed, signed with the wrong secret, or sent twice is refused.
TEST_F(TwitterEngineTest, TheNewsroomRefusesTamperedAndReplayedRequests) {
    auto engine = makeEngine();
    signIn(engine, "morvikleser", "hemmelig");
    ASSERT_TRUE(engine->accessToken());
    const std::string address = "http://api.twitter.test/1/statuses/update.json";

    // Signs a status update with OAuthRequest directly, bypassing the engine, so each test step
    // can alter one part of the request.
    auto signedStatus = [&](const std::string& text, const OAuthToken& token) {
        OAuthRequest request("POST", address, consumer, token);
        request.addParameter("status", text);
        return request.signedRequest();
    };

    URLRequest changedBody = signedStatus("Original tekst", *engine->accessToken());
    // The body is replaced after signing, so the signed status no longer matches what is sent.
    std::string tampered = "status=Endret%20tekst";
    changedBody.setHTTPBody(Data(tampered.begin(), tampered.end()));
    auto result = URLConnection::sendSynchronousRequest(changedBody);
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode(), 401);
    EXPECT_NE(bodyOf(result).find("Could not authenticate you."), std::string::npos);

    // Right token key with a wrong secret gives a signature the service cannot reproduce.
    URLRequest wrongSecret = signedStatus("Med feil nøkkel", OAuthToken{engine->accessToken()->key, "gjetning"});
    EXPECT_EQ(URLConnection::sendSynchronousRequest(wrongSecret).response->statusCode(), 401);

    // A key the service never issued is refused as an unknown token rather than as a bad
    // signature.
    URLRequest unknownToken = signedStatus("Ukjent token", OAuthToken{"ukjent", engine->accessToken()->secret});
    EXPECT_EQ(URLConnection::sendSynchronousRequest(unknownToken).response->statusCode(), 401);

    URLRequest good = signedStatus("Riktig signert", *engine->accessToken());
    EXPECT_EQ(URLConnection::sendSynchronousRequest(good).response->statusCode(), 200);
    // Sending the identical signed request again reuses its nonce and timestamp.
    EXPECT_EQ(URLConnection::sendSynchronousRequest(good).response->statusCode(), 401) << "a replayed nonce";

    auto statuses = server.services().twitter->statuses();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].text, "Riktig signert");
    // One refusal per rejected request, in sending order. The successful post adds none.
    EXPECT_EQ(server.services().twitter->refusals(),
              (std::vector<std::string>{"invalid signature", "invalid signature", "invalid or expired token",
                                        "nonce already used"}));
}
