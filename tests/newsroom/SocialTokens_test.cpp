// The social stand-ins keep the tokens they give out in the newsroom's data
// folder, as a real service does: a newsroom started again (the program's
// next launch) honours the login the application kept.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "newsroom/src/FacebookService.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/TokenStore.h"
#include "platform/foundation/FileManager.h"

namespace {

// The application identifier the login is made for; the redirect URI is "fb" followed by it.
constexpr const char* appId = "140000000000001";

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, giving each fixture a
// fresh one; on failure an empty string comes back.
std::string makeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-social-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? made : "";
}

// Turns the braced name/value pairs into a request that carries only parameters.
newsroom::Request withParameters(std::initializer_list<std::pair<const std::string, std::string>> parameters) {
    newsroom::Request request;
    request.parameters = parameters;
    return request;
}

// "fb...://authorize#access_token=AAA...&expires_in=..." → "AAA..."
std::string tokenOf(const newsroom::Response& signIn) {
    std::string location = signIn.headers.value("Location");
    std::size_t start = location.find("access_token=");
    if (start == std::string::npos) {
        return {};
    }
    // Skips the 13 characters of "access_token=" itself.
    start += 13;
    // With no '&' after the token, find returns npos and the length npos − start runs past the
    // end, so substr takes the rest of the location.
    return location.substr(start, location.find('&', start) - start);
}

class SocialTokensTest : public ::testing::Test {
protected:
    std::string content = newsroom::Newsroom::defaultContentDirectory();
    // Created per test and removed in TearDown, along with everything the services wrote there.
    std::string data = makeDataFolder();
    void TearDown() override { platform::FileManager::removeItem(data); }
};

TEST_F(SocialTokensTest, AFacebookSessionOutlivesARestartUntilItIsRevoked) {
    std::string token;
    {
        newsroom::FacebookService facebook(content, data);
        token = tokenOf(facebook.login(withParameters({{"client_id", appId},
                                                       {"redirect_uri", std::string("fb") + appId + "://authorize"},
                                                       {"email", "leser@morvik.test"},
                                                       {"pass", "hemmelig"}})));
        ASSERT_FALSE(token.empty());
    }
    struct Case {
        const char* what;
        std::string data;
        int status;
    };
    // A service started on the kept folder must know the token, and one started with an empty
    // folder must refuse it with 400.
    const Case cases[] = {{"started again on its data folder", data, 200}, {"started without one", "", 400}};
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        newsroom::FacebookService restarted(content, example.data);
        EXPECT_EQ(restarted.me(withParameters({{"access_token", token}})).status, example.status);
    }
    // Revoking through one instance and asking through another shows the revocation reaches the
    // folder, not only the instance's memory.
    newsroom::FacebookService(content, data).revokeTokens();
    EXPECT_EQ(newsroom::FacebookService(content, data).me(withParameters({{"access_token", token}})).status, 400)
        << "a revoked session stays revoked";
}

TEST_F(SocialTokensTest, TheTokenFileReadsBackWhatWasKeptAndAnUnreadableOneAsNothing) {
    newsroom::TokenStore store(data, "tokens.plist");
    // The second secret carries "<", "&" and ">", which the plist file must escape on save and
    // restore on load.
    const newsroom::TokenStore::Tokens kept{{"t1", {"secret", "consumer", "kari"}}, {"t2", {"s<&>", "c", "ola"}}};
    ASSERT_TRUE(store.save(kept));
    EXPECT_EQ(store.load(), kept);
    // A truncated plist replaces the file, so load must come back empty rather than fail.
    ASSERT_TRUE(platform::FileManager::writeAtomically(platform::FileManager::join(data, "tokens.plist"),
                                                       std::string_view("<plist><dict><key>")));
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(newsroom::TokenStore("", "tokens.plist").load().empty());
}

}  // namespace
