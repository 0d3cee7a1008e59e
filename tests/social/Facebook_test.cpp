#include "social/Facebook.h"

#include <gtest/gtest.h>

#include <vector>

#include "SocialFixture.h"
#include "newsroom/src/FacebookService.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "social/FBDialog.h"
#include "social/FBRequest.h"
#include "social/FacebookJSON.h"

using namespace platform;

namespace {

// Serves both as the client's app id and as the number in the fb scheme that `handleOpenURL`
// accepts.
const std::string appId = "140000000000001";

// One object takes all three delegate roles, so session, dialog and request callbacks land in a
// single ordered list.
struct RecordingFacebookDelegate : FBSessionDelegate, FBDialogDelegate, FBRequestDelegate {
    std::vector<std::string> heard;
    // Holds the result of the latest requestDidLoad, overwritten each time.
    Value loaded;

    void fbDidLogin() override { heard.push_back("login"); }
    void fbDidNotLogin(bool cancelled) override { heard.push_back(cancelled ? "no login, cancelled" : "no login"); }
    void fbDidLogout() override { heard.push_back("logout"); }
    void fbSessionInvalidated() override { heard.push_back("session invalidated"); }
    void dialogDidComplete(FBDialog&) override { heard.push_back("dialog complete"); }
    void dialogDidNotComplete(FBDialog&) override { heard.push_back("dialog not complete"); }
    void didFailWithError(FBDialog&, const Error& error) override {
        heard.push_back("dialog failed " + std::to_string(error.code()));
    }
    void requestDidLoad(FBRequest&, const Value& result) override {
        heard.push_back("request loaded");
        loaded = result;
    }
    void requestDidFail(FBRequest&, const Error& error) override {
        // Both the code and the description are recorded so tests can check the error text the
        // client passes on.
        heard.push_back("request failed " + std::to_string(error.code()) + " " + error.localizedDescription());
    }
};

// Returns the last FBDialog found among the views, or nullptr when none is showing; tests use the
// null case to see that a dialog has closed.
std::shared_ptr<FBDialog> dialogOnScreen() {
    auto dialogs = ViewFinder::viewsOfClass<FBDialog>();
    return dialogs.empty() ? nullptr : dialogs.back();
}

}  // namespace

class FacebookTest : public SocialTest {
protected:
    // Opens the sign-in dialog, checks that it loaded the oauth page for this app id, and submits
    // the signin form; the caller checks through the delegate whether the login succeeded.
    void logIn(const std::string& email, const std::string& password) {
        facebook->authorize();
        // The dialog appears only once the run loop has run, so settle comes before looking for
        // it.
        settle();
        auto dialog = dialogOnScreen();
        ASSERT_TRUE(dialog) << "the sign-in dialog shows";
        EXPECT_NE(dialog->webView()->URL().find("/dialog/oauth?client_id=" + appId), std::string::npos);
        // A failed ASSERT here returns from logIn only, so the calling test's later checks still
        // run.
        ASSERT_TRUE(dialog->webView()->submitForm("signin", Value{{"email", email}, {"pass", password}}));
        settle();
    }

    // Declared before facebook because facebook's initialiser passes it in, and members are
    // initialised in declaration order.
    std::shared_ptr<RecordingFacebookDelegate> delegate = std::make_shared<RecordingFacebookDelegate>();
    std::shared_ptr<Facebook> facebook = std::make_shared<Facebook>(appId, delegate);
};

TEST_F(FacebookTest, ASignInComesBackThroughTheApplicationsAddressWithATokenForSixtyDays) {
    EXPECT_FALSE(facebook->isSessionValid());
    logIn("leser@morvik.test", "hemmelig");
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"login"});
    EXPECT_FALSE(dialogOnScreen()) << "the dialog closed";
    EXPECT_TRUE(facebook->isSessionValid());
    EXPECT_EQ(facebook->accessToken().rfind("AAA", 0), 0u);
    // 5184000 seconds is 60 days of 86400 seconds each, and the frozen clock makes the expiry
    // exact.
    EXPECT_EQ(facebook->expirationDate(), Clock::now().addingTimeInterval(5184000));

    // One second past the expiry ends the session, so validity is judged against the clock as well
    // as the token.
    Clock::advance(5184001);
    EXPECT_FALSE(facebook->isSessionValid()) << "an expired token is no session";
}

TEST_F(FacebookTest, AWrongPasswordStaysOnThePageAndCancellingEndsWithoutALogin) {
    logIn("leser@morvik.test", "feil");
    EXPECT_TRUE(delegate->heard.empty());
    auto dialog = dialogOnScreen();
    ASSERT_TRUE(dialog);
    // A wrong password gives no callback and leaves the dialog up with an error on its page.
    EXPECT_NE(dialog->webView()->currentHTML().find("incorrect"), std::string::npos);
    ASSERT_TRUE(dialog->webView()->tapLink("Cancel"));
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"no login, cancelled"});
    EXPECT_FALSE(dialogOnScreen());

    delegate->heard.clear();
    facebook->authorize();
    settle();
    // The close button reports the cancellation at once, with no settle, just as the Cancel link
    // does after one.
    ASSERT_TRUE(Interaction::tap(dialogOnScreen()->closeButton()));
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"no login, cancelled"});
    EXPECT_FALSE(facebook->isSessionValid());
}

// Each case uses a fresh client so no token carries over. Another app's scheme or a plain web
// address is not handled and changes nothing. The app's own scheme is handled even when it carries
// an error, and only access_denied with user_denied counts as a cancellation.
TEST_F(FacebookTest, OnlyTheApplicationsOwnAddressesAreTakenAsSignIns) {
    struct Case {
        std::string URL;
        bool handled;
        std::vector<std::string> heard;
        bool session;
    } cases[] = {
        {"fb999://authorize#access_token=abc&expires_in=3600", false, {}, false},
        {"http://m.facebook.test/", false, {}, false},
        {"fb" + appId + "://authorize/#access_token=abc%2Bd&expires_in=3600", true, {"login"}, true},
        {"fb" + appId + "://authorize#access_token=forever&expires_in=0", true, {"login"}, true},
        {"fb" + appId + "://authorize?error_reason=user_denied&error=access_denied",
         true,
         {"no login, cancelled"},
         false},
        {"fb" + appId + "://authorize?error=server_error&error_reason=busy", true, {"no login"}, false},
    };
    for (const auto& c : cases) {
        delegate->heard.clear();
        auto client = std::make_shared<Facebook>(appId, delegate);
        EXPECT_EQ(client->handleOpenURL(c.URL), c.handled) << c.URL;
        EXPECT_EQ(delegate->heard, c.heard) << c.URL;
        EXPECT_EQ(client->isSessionValid(), c.session) << c.URL;
    }
    auto client = std::make_shared<Facebook>(appId, delegate);
    client->handleOpenURL("fb" + appId + "://authorize/#access_token=abc%2Bd&expires_in=3600");
    // The token is percent-decoded, so %2B becomes +.
    EXPECT_EQ(client->accessToken(), "abc+d");
    EXPECT_EQ(client->expirationDate(), Clock::now().addingTimeInterval(3600));
    client->handleOpenURL("fb" + appId + "://authorize#access_token=forever&expires_in=0");
    // An expires_in of 0 is read as a token with no end, not as one that expires at once.
    EXPECT_GT(client->expirationDate(), Date(32'000'000'000)) << "a token without an end lasts";
}

TEST_F(FacebookTest, TheFeedDialogPostsItsParametersToTheGraph) {
    logIn("leser@morvik.test", "hemmelig");
    delegate->heard.clear();
    Value parameters{{"app_id", appId},
                     {"link", "http://vela.link.test/v/100001"},
                     {"picture", "http://static.vela.test/video/100001.jpg"},
                     {"name", "Storm i nord"},
                     {"description", "Vinden tok taket"}};
    // The dialog keeps the parameters and shows the name and description on its page.
    auto dialog = facebook->dialog("feed", parameters, delegate);
    settle();
    ASSERT_EQ(dialogOnScreen(), dialog);
    std::string page = dialog->webView()->currentHTML();
    EXPECT_NE(page.find("Storm i nord"), std::string::npos);
    EXPECT_NE(page.find("Vinden tok taket"), std::string::npos);
    // The form supplies only the message; the other fields checked on posts[0] come from the
    // dialog's parameters.
    ASSERT_TRUE(dialog->webView()->submitForm("feed", Value{{"message", "Se denne!"}}));
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"dialog complete"});
    EXPECT_FALSE(dialogOnScreen());
    auto posts = server.services().facebook->posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].appId, appId);
    // The poster's name comes from the signed-in account and is not among the parameters.
    EXPECT_EQ(posts[0].userName, "Morvik Leser");
    EXPECT_EQ(posts[0].message, "Se denne!");
    EXPECT_EQ(posts[0].link, "http://vela.link.test/v/100001");
    EXPECT_EQ(posts[0].picture, "http://static.vela.test/video/100001.jpg");
    EXPECT_EQ(posts[0].name, "Storm i nord");
    EXPECT_EQ(posts[0].description, "Vinden tok taket");
}

TEST_F(FacebookTest, CancellingTheFeedDialogPostsNothing) {
    logIn("leser@morvik.test", "hemmelig");
    delegate->heard.clear();
    auto dialog = facebook->dialog("feed", Value{{"name", "Storm i nord"}}, delegate);
    settle();
    ASSERT_TRUE(dialog->webView()->tapLink("Cancel"));
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"dialog not complete"});
    EXPECT_TRUE(server.services().facebook->posts().empty());
}

TEST_F(FacebookTest, ARevokedSessionEndsTheDialogAndTheSession) {
    logIn("leser@morvik.test", "hemmelig");
    delegate->heard.clear();
    // Revoking on the server leaves the client believing it is signed in until its next call
    // reaches the service.
    server.services().facebook->revokeTokens();
    facebook->dialog("feed", Value{{"name", "Storm i nord"}}, delegate);
    settle();
    // The session callback comes before the dialog's failure, and the client then drops its token.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"session invalidated", "dialog failed 190"}));
    EXPECT_FALSE(facebook->isSessionValid());
    EXPECT_TRUE(facebook->accessToken().empty());
    EXPECT_FALSE(dialogOnScreen());
}

TEST_F(FacebookTest, GraphRequestsAnswerJSONAndAnInvalidTokenEndsTheSession) {
    logIn("kari@morvik.test", "passord");
    delegate->heard.clear();
    // An empty dictionary sends no parameters, and the answer reaches requestDidLoad already read
    // into a Value.
    facebook->requestWithGraphPath("me", Value::dictionary(), "GET", delegate);
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"request loaded"});
    EXPECT_EQ(delegate->loaded["name"].string(), "Kari Nordmann");
    EXPECT_FALSE(delegate->loaded["id"].string().empty());

    delegate->heard.clear();
    facebook->requestWithGraphPath(
        "me/feed", Value{{"message", "Rett fra appen"}, {"link", "http://vela.link.test/a/7"}}, "POST", delegate);
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"request loaded"});
    // The new post's id is checked only for its underscore, since the id itself is not fixed.
    EXPECT_NE(delegate->loaded["id"].string().find('_'), std::string::npos);
    ASSERT_EQ(server.services().facebook->posts().size(), 1u);
    EXPECT_EQ(server.services().facebook->posts()[0].message, "Rett fra appen");

    delegate->heard.clear();
    server.services().facebook->revokeTokens();
    facebook->requestWithGraphPath("me", Value::dictionary(), "GET", delegate);
    settle();
    // As with the dialog, the invalidation is heard first and the request then fails with code
    // 190.
    EXPECT_EQ(delegate->heard,
              (std::vector<std::string>{"session invalidated",
                                        "request failed 190 Error validating access token: the session is invalid."}));
}

// `read` gives an empty optional for text that is not JSON, and `write` followed by `read` returns
// the same value. `parameterText` passes a string through unchanged and writes other values as
// JSON in key order. An invalid byte is written as the three-byte replacement character.
TEST(FacebookJSONTest, AnswersAreReadIntoValuesAndParametersWrittenAsJSON) {
    auto value = FacebookJSON::read(R"({"id": "12_34", "count": 3, "share": 0.5, "ok": true, "none": null,
                                        "tags": ["a", "b"], "from": {"name": "Kari"}})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["id"], Value("12_34"));
    EXPECT_EQ((*value)["count"], Value(3));
    EXPECT_EQ((*value)["share"], Value(0.5));
    EXPECT_EQ((*value)["ok"], Value(true));
    EXPECT_TRUE((*value)["none"].isNull());
    EXPECT_EQ((*value)["tags"], Value::array({"a", "b"}));
    EXPECT_EQ((*value)["from"]["name"], Value("Kari"));
    EXPECT_EQ(FacebookJSON::read(FacebookJSON::write(*value)), value);

    EXPECT_FALSE(FacebookJSON::read("<html>502 Bad Gateway</html>"));
    EXPECT_FALSE(FacebookJSON::read(""));
    EXPECT_EQ(FacebookJSON::parameterText(Value("plain text")), "plain text");
    EXPECT_EQ(FacebookJSON::parameterText(Value{{"Watch", Value{{"text", "Vela"}, {"href", "http://vela.test"}}}}),
              R"({"Watch":{"href":"http://vela.test","text":"Vela"}})");
    EXPECT_EQ(FacebookJSON::write(Value(std::string("bad \xff byte"))), "\"bad \xEF\xBF\xBD byte\"");
}

// A JSON error object gives its own code and message whatever the status, and a non-JSON answer
// with a failing status takes the status as its code. A 200 whose body is not JSON is still an
// error, and result is filled only when no error comes back.
TEST(FBRequestTest, ErrorsInAnswersAreRead) {
    std::optional<Value> result;
    auto error = FBRequest::errorInAnswer(
        400, R"({"error": {"message": "Bad token", "type": "OAuthException", "code": 190}})", result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 190);
    EXPECT_EQ(error->localizedDescription(), "Bad token");
    error = FBRequest::errorInAnswer(502, "<html>down</html>", result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 502);
    error = FBRequest::errorInAnswer(200, "not json", result);
    ASSERT_TRUE(error);
    EXPECT_FALSE(FBRequest::errorInAnswer(200, R"({"id": "1"})", result));
    EXPECT_EQ((*result)["id"], Value("1"));
}
