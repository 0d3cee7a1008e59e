// The newsroom's tip desk over real HTTP: sound tips are kept in its data
// folder and read again after a restart; unreadable bodies are refused and
// leave nothing behind.

#include "newsroom/src/TipReceiverService.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <libxml/parser.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "newsroom/src/MultipartParser.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/StatsSiteService.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URLConnection.h"
#include "support/TestEnvironment.h"

using namespace platform;
using newsroom::TipReceiverService;

namespace {

// The delimiter every helper uses unless another is passed; post puts the same value in the
// Content-Type header.
const std::string boundary = "dfaASD56XBdY8Gch";

// mkdtemp fills in the XXXXXX; an empty result makes SetUp fail before the service is installed.
std::string makeTipsDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-tips-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? made : "";
}

// One form field: delimiter line, Content-Disposition header, a blank line, the value, then the
// CRLF that ends the part before the next delimiter.
std::string textPart(const std::string& name, const std::string& value, const std::string& b = boundary) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

std::string filePart(const std::string& name, const std::string& filename, const std::string& bytes) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + filename +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
}

// The closing delimiter carries a trailing "--"; a body without it is refused.
std::string closing(const std::string& b = boundary) { return "--" + b + "--\r\n"; }

class TipReceiverServiceTest : public ::testing::Test {
protected:
    TestEnvironment environment;
    newsroom::Newsroom server;
    // Captured at construction, before SetUp replaces the map, so TearDown can put it back.
    HostMap previousHostMap = HostMap::current();
    std::string dataDirectory = makeTipsDataFolder();
    std::shared_ptr<TipReceiverService> service;

    void SetUp() override {
        ASSERT_FALSE(dataDirectory.empty());
        service = TipReceiverService::installIn(server, dataDirectory);
        ASSERT_TRUE(server.start());
        // Maps the newsroom's host names to the local port, so URLs naming tips.vela.test reach
        // this server.
        HostMap::setCurrent(HostMap(server.hostNames(), "127.0.0.1", server.port()));
    }
    void TearDown() override {
        server.stop();
        HostMap::setCurrent(previousHostMap);
        FileManager::removeItem(dataDirectory);
    }

    // Returns the HTTP status, or 0 when no response came back at all.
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
    // 3 × 1024 × 1024 = 3,145,728 bytes, each computed from its index, so bytes lost, moved or
    // repeated would make the stored copy differ.
    std::string video(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < video.size(); ++i) {
        video[i] = static_cast<char>((i * 7919) >> 3);
    }
    // Quotes and a CRLF inside the value must come back unchanged.
    const std::string name = "Kari \"K\" Nordmann\r\nline two";
    // The length 9 keeps the NUL after "nul", where a C string would end, followed by 10,000 more
    // bytes.
    const std::string text = std::string("nul\0here ", 9) + std::string(10000, 'y');
    std::string body = textPart("name", name) + textPart("text", text) + textPart("app", "velamorvik-iphone") +
                       filePart("video", "ferry.mp4", video) + closing();
    ASSERT_EQ(post(body), 200);

    // A new desk on the same folder: the newsroom started again.
    TipReceiverService restarted(dataDirectory);
    auto tips = restarted.tips();
    ASSERT_EQ(tips.size(), 1u);
    // Identifiers count from one and are padded to six digits.
    EXPECT_EQ(tips[0].identifier, "tip-000001");
    EXPECT_EQ(tips[0].part("name")->content, name);
    EXPECT_EQ(tips[0].part("text")->content, text);
    EXPECT_EQ(tips[0].part("app")->content, "velamorvik-iphone");
    ASSERT_TRUE(tips[0].part("video"));
    EXPECT_EQ(tips[0].part("video")->filename, "ferry.mp4");
    EXPECT_TRUE(tips[0].part("video")->content == video);

    // Posted to the running service, yet the desk built on the same folder is expected to list it,
    // reading the folder again.
    ASSERT_EQ(post(textPart("name", "Ola") + textPart("app", "a") + closing()), 200);
    EXPECT_EQ(restarted.tips().back().identifier, "tip-000002");
}

TEST_F(TipReceiverServiceTest, TheBoundaryInsideAValueIsJustText) {
    // The delimiter text sits mid-line rather than after a CRLF, so it must not end the part.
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
    // An empty second argument sends "boundary=" with no value.
    EXPECT_EQ(post("name=Kari&app=a", ""), 400) << "no boundary";

    // With the route forced to answer 500, even a sound tip must leave neither a listed tip nor an
    // entry in the tips folder.
    server.setFault(newsroom::Route::parse("tips.vela.test/tips/upload"), newsroom::Fault::serverError());
    EXPECT_EQ(post(textPart("name", "Kari") + textPart("app", "a") + closing()), 500);
    EXPECT_TRUE(service->tips().empty());
    EXPECT_EQ(FileManager::contentsOfDirectory(service->tipsFolder()).size(), 0u);
}

// More parts than any form has, or more bytes than a tip may have, are
// refused before anything is written; a tip at the limits is kept.
TEST_F(TipReceiverServiceTest, TipsPastTheLimitsAreRefusedAndNotKept) {
    // Builds exactly count parts for any count of two or more: name and app, then count − 2 empty
    // fields; with count 5 the loop adds parts for indexes 2, 3 and 4.
    auto withParts = [](std::size_t count) {
        std::string body = textPart("name", "Kari") + textPart("app", "a");
        for (std::size_t index = 2; index < count; ++index) {
            body += textPart("f", "");
        }
        return body + closing();
    };
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // A file of exactly longestBody bytes already makes the whole body longer than longestBody
    // once its headers and the other parts are added, so it gets 413.
    const Case cases[] = {
        {"as many parts as allowed", withParts(newsroom::MultipartParser::mostParts), 200},
        {"one part more", withParts(newsroom::MultipartParser::mostParts + 1), 400},
        {"a file past the longest body",
         textPart("name", "Kari") + textPart("app", "a") +
             filePart("video", "v.mp4", std::string(TipReceiverService::longestBody, 'v')) + closing(),
         413},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        EXPECT_EQ(post(example.body), example.status);
    }
    // Only the first case is kept, with every one of its parts.
    ASSERT_EQ(service->tips().size(), 1u);
    EXPECT_EQ(service->tips()[0].parts.size(), newsroom::MultipartParser::mostParts);
    EXPECT_EQ(FileManager::contentsOfDirectory(service->tipsFolder()).size(), 1u);
}

// What a sender chooses (names, file names, content types) reaches tip.plist
// only in a form a strict XML reader accepts, and reads back as it was sent.
TEST_F(TipReceiverServiceTest, EveryStoredListIsWellFormedWhateverTheSenderWrote) {
    // Control characters, bytes that are not valid UTF-8 and XML markup, all of which must be
    // written so that tip.plist stays well-formed and yet read back byte for byte.
    const std::string hostileType = "text/\x01\x0b\xff\xfe<&]]>";
    const std::string hostileName = "n\x02<!--&amp;]]>\xc3";
    std::string hostileFile = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + hostileName +
                              "\"; filename=\"a<b>&\x7f.jpg\"\r\nContent-Type: " + hostileType + "\r\n\r\nbytes\r\n";
    ASSERT_EQ(post(textPart("name", "Kari") + textPart("app", "a") + hostileFile + closing()), 200);
    ASSERT_EQ(post(textPart("name", "Ola") + textPart("app", "a") + filePart("photo", "p.jpg", "jpeg") + closing()),
              200);

    std::vector<std::string> names = FileManager::contentsOfDirectory(service->tipsFolder());
    ASSERT_EQ(names.size(), 2u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string list = FileManager::join(FileManager::join(service->tipsFolder(), name), "tip.plist");
        // NONET keeps libxml from fetching anything over the network; NOERROR and NOWARNING
        // silence its reports, so a failure shows only as a null document.
        xmlDocPtr document = xmlReadFile(list.c_str(), nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        EXPECT_NE(document, nullptr) << "not well-formed XML";
        xmlFreeDoc(document);
        // The platform's own property list reader must accept the file as well.
        EXPECT_TRUE(PropertyList::readFile(list)) << PropertyList::readFile(list).error;
    }
    auto tips = service->tips();
    ASSERT_EQ(tips.size(), 2u);
    // The hostile tip was sent first, and the test expects tips in the order they were kept.
    const auto* file = tips[0].part(hostileName);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->contentType, hostileType);
    EXPECT_EQ(file->filename, "a<b>&\x7f.jpg");
    EXPECT_EQ(file->content, "bytes");
}

// Tips arriving together each get a number of their own and are all kept.
TEST_F(TipReceiverServiceTest, TipsSentAtOnceAreAllKeptUnderNumbersOfTheirOwn) {
    // 6 × 4 = 24 posts run at once, each needing an identifier of its own.
    constexpr int senders = 6;
    constexpr int tipsEach = 4;
    std::vector<std::thread> threads;
    std::atomic<int> accepted{0};
    for (int sender = 0; sender < senders; ++sender) {
        // sender is captured by value, since the loop variable changes before the threads finish.
        threads.emplace_back([&, sender] {
            for (int tip = 0; tip < tipsEach; ++tip) {
                std::string name = std::to_string(sender) + "-" + std::to_string(tip);
                if (post(textPart("name", name) + textPart("app", "a") + filePart("photo", "p.jpg", name) +
                         closing()) == 200) {
                    ++accepted;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(accepted, senders * tipsEach);
    std::set<std::string> identifiers;
    std::set<std::string> senderNames;
    for (const auto& tip : service->tips()) {
        identifiers.insert(tip.identifier);
        senderNames.insert(tip.part("name")->content);
        // Each photo holds its sender's name, so parts mixed between simultaneous tips would show
        // here.
        EXPECT_EQ(tip.part("photo")->content, tip.part("name")->content);
    }
    EXPECT_EQ(identifiers.size(), static_cast<std::size_t>(senders * tipsEach));
    EXPECT_EQ(senderNames.size(), static_cast<std::size_t>(senders * tipsEach));
}

// A tip sent again because its answer was lost carries the id the sender
// gave it: it is kept once, and the retry is answered as the first was, also
// after the newsroom started again.
TEST_F(TipReceiverServiceTest, ATipSentAgainUnderItsIdIsKeptOnce) {
    // Like post, but returns status and body, as "200 ok tip-000001\n", so the number given back
    // can be compared.
    auto postAnswer = [&](const std::string& body) {
        URLRequest request("http://tips.vela.test/tips/upload", 30);
        request.setHTTPMethod("POST");
        request.setValue("multipart/form-data; boundary=" + boundary, "Content-Type");
        request.setHTTPBody(Data(body.begin(), body.end()));
        auto result = URLConnection::sendSynchronousRequest(request);
        return result.response ? std::to_string(result.response->statusCode()) + " " +
                                     std::string(result.data.begin(), result.data.end())
                               : std::string("no answer");
    };
    // An empty id leaves out the idField part; the 204,800-byte image is checked whole after the
    // restart.
    auto tip = [](const std::string& id, const std::string& text) {
        return textPart("name", "Kari") + textPart("app", "a") + textPart("text", text) +
               (id.empty() ? std::string() : textPart(TipReceiverService::idField, id)) +
               filePart("image", "i.jpg", std::string(200 * 1024, 'j')) + closing();
    };
    EXPECT_EQ(postAnswer(tip("A1", "first")), "200 ok tip-000001\n");
    // Same id, other text: answered with the first number, and the first text stays kept, as
    // checked below.
    EXPECT_EQ(postAnswer(tip("A1", "again")), "200 ok tip-000001\n");
    EXPECT_EQ(postAnswer(tip("", "no id")), "200 ok tip-000002\n");
    EXPECT_EQ(postAnswer(tip("", "no id")), "200 ok tip-000003\n") << "without an id every tip is new";
    // An id one character longer than longestId is refused; only the status is compared.
    EXPECT_EQ(postAnswer(tip(std::string(TipReceiverService::longestId + 1, 'i'), "x")).substr(0, 3), "400");

    // Opened before the first server stops, this desk reads the folder both servers share.
    TipReceiverService restarted(dataDirectory);
    server.stop();
    newsroom::Newsroom second;
    TipReceiverService::installIn(second, dataDirectory);
    ASSERT_TRUE(second.start());
    // The host map is pointed at the second newsroom's port, or requests would not reach it.
    HostMap::setCurrent(HostMap(second.hostNames(), "127.0.0.1", second.port()));
    // The id is known from the folder, so the first number comes back again.
    EXPECT_EQ(postAnswer(tip("A1", "after a restart")), "200 ok tip-000001\n");
    // Three tips are kept and the refused one took no number, so B2 gets the fourth.
    EXPECT_EQ(postAnswer(tip("B2", "new")), "200 ok tip-000004\n");

    auto tips = restarted.tips();
    // A1 once, the two tips without an id, and B2.
    ASSERT_EQ(tips.size(), 4u);
    EXPECT_EQ(tips[0].part("text")->content, "first");
    EXPECT_EQ(tips[0].part("image")->content.size(), 200u * 1024);
}

// A newsroom killed while it wrote a tip leaves its hidden folder; the desk
// opening next removes it, and the numbers go on from the tips kept.
TEST_F(TipReceiverServiceTest, ATipHalfWrittenWhenTheNewsroomWasKilledIsRemovedAtStart) {
    ASSERT_EQ(post(textPart("name", "Kari") + textPart("app", "a") + closing()), 200);
    // A hidden folder named like one a desk is still writing, holding one half-written part.
    std::string unfinished = FileManager::join(service->tipsFolder(), ".incoming-tip-000002");
    ASSERT_TRUE(FileManager::createDirectory(unfinished));
    ASSERT_TRUE(FileManager::writeAtomically(FileManager::join(unfinished, "01-name"), std::string_view("half")));

    TipReceiverService restarted(dataDirectory);
    // Opening the desk removed the hidden folder and left only the kept tip.
    EXPECT_EQ(FileManager::contentsOfDirectory(restarted.tipsFolder()), std::vector<std::string>{"tip-000001"});
    EXPECT_EQ(restarted.tips().size(), 1u);
}

TEST_F(TipReceiverServiceTest, TheListOfTipsIsOnlyOnTheNewsroomsOwnAddress) {
    ASSERT_EQ(post(textPart("name", "Kari") + textPart("app", "a") + closing()), 200);
    // Through the tips host name the listing is answered 404 and shows nothing of the sender.
    auto throughTipsHost = URLConnection::sendSynchronousRequest(
        URLRequest("http://tips.vela.test/_newsroom/tips", 10));
    ASSERT_TRUE(throughTipsHost.response);
    EXPECT_EQ(throughTipsHost.response->statusCode(), 404);
    std::string shown(throughTipsHost.data.begin(), throughTipsHost.data.end());
    EXPECT_EQ(shown.find("Kari"), std::string::npos);

    // Through the bare address and port the same path answers 200 and lists the tip by identifier
    // and name.
    auto own = URLConnection::sendSynchronousRequest(
        URLRequest("http://127.0.0.1:" + std::to_string(server.port()) + "/_newsroom/tips", 10));
    ASSERT_TRUE(own.response);
    EXPECT_EQ(own.response->statusCode(), 200);
    std::string listed(own.data.begin(), own.data.end());
    EXPECT_NE(listed.find("tip-000001 name=Kari"), std::string::npos) << listed;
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
    // Without a User-Agent header the page is refused with 403.
    EXPECT_EQ(newsroom::StatsSiteService::answer(request).status, 403);
    request.headers.set("User-Agent", newsroom::StatsSiteService::applicationUserAgent);
    auto page = newsroom::StatsSiteService::answer(request);
    EXPECT_EQ(page.status, 200);
    // Links in the page escape '&' as "&amp;" and the space in the team name as %20.
    EXPECT_NE(page.body.find("?page=Team&amp;teamId=42&amp;fav=true&amp;favText=FC%20Morvik"), std::string::npos);
    EXPECT_NE(page.body.find("progId=100001"), std::string::npos);
    // Erased before emplace so the request carries only the new value.
    request.parameters.erase("teamId");
    request.parameters.emplace("teamId", "42' OR 1=1");
    // A teamId that is not a plain number gets 404 rather than a page.
    EXPECT_EQ(newsroom::StatsSiteService::answer(request).status, 404);
}

}  // namespace
