// The newsroom's tip desk over real HTTP: sound tips are kept in its data
// folder and read again after a restart; unreadable bodies are refused and
// leave nothing behind.

#include "newsroom/src/TipReceiverService.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/StatsSiteService.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/URLConnection.h"
#include "support/TestEnvironment.h"

using namespace platform;
using newsroom::TipReceiverService;

namespace {

const std::string boundary = "dfaASD56XBdY8Gch";

std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-tips-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? made : "";
}

std::string textPart(const std::string& name, const std::string& value, const std::string& b = boundary) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

std::string filePart(const std::string& name, const std::string& filename, const std::string& bytes) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + filename +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
}

std::string closing(const std::string& b = boundary) { return "--" + b + "--\r\n"; }

class TipReceiverServiceTest : public ::testing::Test {
protected:
    TestEnvironment environment;
    newsroom::Newsroom server;
    HostMap previousHostMap = HostMap::current();
    std::string dataDirectory = makeTemporaryFolder();
    std::shared_ptr<TipReceiverService> service;

    void SetUp() override {
        ASSERT_FALSE(dataDirectory.empty());
        service = TipReceiverService::installIn(server, dataDirectory);
        ASSERT_TRUE(server.start());
        HostMap::setCurrent(HostMap(server.hostNames(), "127.0.0.1", server.port()));
    }
    void TearDown() override {
        server.stop();
        HostMap::setCurrent(previousHostMap);
        FileManager::removeItem(dataDirectory);
    }

    int post(const std::string& body, const std::string& b = boundary) {
        URLRequest request("http://tips.vela.test/tips/upload", 30);
        request.setHTTPMethod("POST");
        request.setValue("multipart/form-data; boundary=" + b, "Content-Type");
        request.setHTTPBody(Data(body.begin(), body.end()));
        auto result = URLConnection::sendSynchronousRequest(request);
        return result.response ? result.response->statusCode() : 0;
    }
};

TEST_F(TipReceiverServiceTest, ASoundTipWithAVideoOfMegabytesIsKeptAcrossARestart) {
    std::string video(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < video.size(); ++i) {
        video[i] = static_cast<char>((i * 7919) >> 3);
    }
    const std::string name = "Kari \"K\" Nordmann\r\nline two";
    const std::string text = std::string("nul\0here ", 9) + std::string(10000, 'y');
    std::string body = textPart("name", name) + textPart("text", text) + textPart("app", "velamorvik-iphone") +
                       filePart("video", "ferry.mp4", video) + closing();
    ASSERT_EQ(post(body), 200);

    // A new desk on the same folder: the newsroom started again.
    TipReceiverService restarted(dataDirectory);
    auto tips = restarted.tips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].identifier, "tip-000001");
    EXPECT_EQ(tips[0].part("name")->content, name);
    EXPECT_EQ(tips[0].part("text")->content, text);
    EXPECT_EQ(tips[0].part("app")->content, "velamorvik-iphone");
    ASSERT_TRUE(tips[0].part("video"));
    EXPECT_EQ(tips[0].part("video")->filename, "ferry.mp4");
    EXPECT_TRUE(tips[0].part("video")->content == video);

    ASSERT_EQ(post(textPart("name", "Ola") + textPart("app", "a") + closing()), 200);
    EXPECT_EQ(restarted.tips().back().identifier, "tip-000002");
}

TEST_F(TipReceiverServiceTest, TheBoundaryInsideAValueIsJustText) {
    std::string value = "see --" + boundary + "-- here";
    ASSERT_EQ(post(textPart("name", value) + textPart("app", "a") + closing()), 200);
    ASSERT_EQ(service->tips().size(), 1u);
    EXPECT_EQ(service->tips()[0].part("name")->content, value);
}

TEST_F(TipReceiverServiceTest, BodiesItCannotReadOrThatLackRequiredFieldsAreRefusedAndNotKept) {
    EXPECT_EQ(post(textPart("name", "Kari") + textPart("app", "a")), 400) << "no closing delimiter";
    EXPECT_EQ(post(textPart("name", "Kari") + closing()), 400) << "no app";
    EXPECT_EQ(post(textPart("app", "a") + closing()), 400) << "no name";
    EXPECT_EQ(post(filePart("name", "n.txt", "Kari") + textPart("app", "a") + closing()), 400) << "name as a file";
    EXPECT_EQ(post("name=Kari&app=a", ""), 400) << "no boundary";

    server.setFault(newsroom::Route::parse("tips.vela.test/tips/upload"), newsroom::Fault::serverError());
    EXPECT_EQ(post(textPart("name", "Kari") + textPart("app", "a") + closing()), 500);
    EXPECT_TRUE(service->tips().empty());
    EXPECT_EQ(FileManager::contentsOfDirectory(service->tipsFolder()).size(), 0u);
}

}  // namespace

namespace {

// The statistics site answers the application's user agent only.
TEST(StatsSiteServiceTest, OnlyTheApplicationsUserAgentIsServed) {
    newsroom::Request request;
    request.host = "fotball.stats.test";
    request.path = "/";
    request.parameters.emplace("page", "Team");
    request.parameters.emplace("teamId", "42");
    EXPECT_EQ(newsroom::StatsSiteService::answer(request).status, 403);
    request.headers.set("User-Agent", newsroom::StatsSiteService::applicationUserAgent);
    auto page = newsroom::StatsSiteService::answer(request);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("?page=Team&amp;teamId=42&amp;fav=true&amp;favText=FC%20Morvik"), std::string::npos);
    EXPECT_NE(page.body.find("progId=100001"), std::string::npos);
    request.parameters.erase("teamId");
    request.parameters.emplace("teamId", "42' OR 1=1");
    EXPECT_EQ(newsroom::StatsSiteService::answer(request).status, 404);
}

}  // namespace
