/*
 * Tests the newsroom's built-in services through real requests: the stream resolver, the stream
 * host and the analytics collector, plus the control paths under "/_newsroom/". Requests sent to
 * the services' host names reach the fixture's server. Most tests use a default-content fixture.
 * Some make a fixture with temporary content so they can write the files the services read. The
 * collector is also tested on its own, with requests built in memory.
 */
#include "newsroom/src/NewsroomServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/StreamResolverService.h"
#include "newsroom/src/StreamService.h"
#include "platform/foundation/URLConnection.h"
#include "newsroom/NewsroomRequests.h"
#include "support/NewsroomFixture.h"

using namespace platform;
using newsroom::AnalyticsCollector;
using newsroom::StreamResolverService;
using newsroom::StreamService;

namespace {

class NewsroomServicesTest : public ::testing::Test {
protected:
    NewsroomFixture server;
    // Dereferences the analytics service without a check, so the fixture is expected to have
    // started one.
    AnalyticsCollector& collector() { return *server.services().analytics; }
    std::string control(const std::string& command) {
        return "http://127.0.0.1:" + std::to_string(server.port()) + "/_newsroom/" + command;
    }
};

// --- the stream resolver -------------------------------------------------------------

TEST_F(NewsroomServicesTest, TheResolverAnswersTheStreamOfAKnownIdAnd404Otherwise) {
    // The default content is expected to resolve id 82018 to its live stream.
    auto live = fetch("http://resolver.vela.test/resolve?progId=82018");
    ASSERT_FALSE(live.error);
    EXPECT_EQ(live.response->statusCode(), 200);
    EXPECT_EQ(live.response->MIMEType(), "text/xml");
    EXPECT_NE(text(live.data).find("<stream progId=\"82018\">http://stream.vela.test/live/vela-nyheter.m3u8</stream>"),
              std::string::npos)
        << text(live.data);

    // Known ids answer 200 and unknown numbers 404, zero included. An id that is not all digits,
    // or an empty or missing one, answers 400.
    const std::pair<std::string, int> cases[] = {
        {"progId=100001", 200},
        {"progId=200005", 200},
        {"progId=999999", 404},
        {"progId=0", 404},
        {"progId=abc", 400},
        {"progId=82018x", 400},
        {"", 400},
        {"progId=", 400},
    };
    for (const auto& [query, status] : cases) {
        EXPECT_EQ(statusOf("http://resolver.vela.test/resolve?" + query), status) << query;
    }
}

TEST_F(NewsroomServicesTest, EveryIdTheResolverKnowsHasAStreamThatPlaysForAWhile) {
    // A copy of the resolver's table, each address of which is then fetched as a stream.
    StreamResolverService::Table streams = server.services().streamResolver->table();
    ASSERT_TRUE(streams.count(82018));
    for (const auto& [progId, address] : streams) {
        auto stream = fetch(address);
        ASSERT_FALSE(stream.error) << progId;
        EXPECT_EQ(stream.response->statusCode(), 200) << progId << " " << address;
        // The "0" prefix makes a missing header read as 0 rather than throw in stoi, so the check
        // fails instead of aborting.
        EXPECT_GT(std::stoi("0" + stream.response->valueForHTTPHeaderField(StreamService::durationField)), 0)
            << progId << " " << address;
    }
    EXPECT_EQ(fetch(streams.at(82018)).response->valueForHTTPHeaderField("X-Stream-Duration"), "3600");
}

TEST(StreamResolverTableTest, ReadsOneIdAndStreamALineAndSkipsTheRest) {
    // Each kept line has one number and one address. Comments, blank lines, tabs and CRLF endings
    // are allowed. A line with no address, an extra word, a non-numeric id or a scheme other than
    // http or https is skipped.
    auto table = StreamResolverService::readTable(
        "# comment\n"
        "82018   /live/a.m3u8   # the live channel\n"
        "\n"
        "100001\t/klipp/100001.m3u8\r\n"
        "100002  https://other.test/b.m3u8\n"
        "100003\n"
        "100004  /a.m3u8  extra\n"
        "abc     /c.m3u8\n"
        "100005  ftp://x.test/c\n"
        "100001  /klipp/again.m3u8\n");
    EXPECT_EQ(table, (StreamResolverService::Table{{82018, "http://stream.vela.test/live/a.m3u8"},
                                                   {100001, "http://stream.vela.test/klipp/again.m3u8"},
                                                   {100002, "https://other.test/b.m3u8"}}));
}

TEST(StreamResolverTableTest, NoTableKnowsNoStream) {
    // Temporary content has no "streams.txt", so no id is known until one is written.
    NewsroomFixture empty{NewsroomFixture::TemporaryContent{}};
    EXPECT_EQ(statusOf("http://resolver.vela.test/resolve?progId=82018"), 404);
    empty.writeDocument("resolver.vela.test", "/streams.txt", "82018 /live.m3u8\n");
    EXPECT_NE(
        text(fetch("http://resolver.vela.test/resolve?progId=82018").data).find("http://stream.vela.test/live.m3u8"),
        std::string::npos)
        << "the table is read for every request";
}

// --- the stream host ---------------------------------------------------------------------

TEST(StreamServiceTest, APlaylistLastsAsLongAsItsEntries) {
    // The duration is the sum of the EXTINF numbers: 10.0 + 9.5 = 19.5. A title after the comma
    // and CRLF endings are fine. A number that is missing, non-numeric or negative adds nothing,
    // and an empty playlist lasts 0.
    const std::pair<std::string, double> cases[] = {
        {"#EXTM3U\n#EXTINF:10.0,\na.ts\n#EXTINF:9.5,\nb.ts\n#EXT-X-ENDLIST\n", 19.5},
        {"#EXTM3U\r\n#EXTINF:30,title\r\na.ts\r\n", 30},
        {"#EXTM3U\n#EXTINF:abc,\n#EXTINF:-5,\n#EXTINF:,\n", 0},
        {"", 0},
    };
    for (const auto& [playlist, seconds] : cases) {
        EXPECT_DOUBLE_EQ(StreamService::playlistDuration(playlist), seconds) << playlist;
    }
}

TEST(StreamServiceTest, ServesPlaylistsWithTheirDurationAndOtherFilesAsTheyAre) {
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    server.writeDocument("stream.vela.test", "/klipp/1.m3u8", "#EXTM3U\n#EXTINF:29.6,\na.ts\n#EXT-X-ENDLIST\n");
    server.writeDocument("stream.vela.test", "/klipp/poster.jpg", "jpeg");

    auto playlist = fetch("http://stream.vela.test/klipp/1.m3u8");
    ASSERT_FALSE(playlist.error);
    // 29.6 seconds is sent as the whole number "30".
    EXPECT_EQ(playlist.response->valueForHTTPHeaderField("X-Stream-Duration"), "30");
    EXPECT_EQ(playlist.response->MIMEType(), "application/vnd.apple.mpegurl");

    auto picture = fetch("http://stream.vela.test/klipp/poster.jpg");
    ASSERT_FALSE(picture.error);
    EXPECT_EQ(text(picture.data), "jpeg");
    EXPECT_EQ(picture.response->MIMEType(), "image/jpeg");
    // Only playlists get the duration header.
    EXPECT_FALSE(picture.response->allHeaderFields().has("X-Stream-Duration"));

    EXPECT_EQ(statusOf("http://stream.vela.test/klipp/2.m3u8"), 404);
    // ".." cannot climb from the stream host into another host's folder.
    EXPECT_EQ(statusOf("http://stream.vela.test/../resolver.vela.test/streams.txt"), 404);
}

// --- the analytics collector -------------------------------------------------------------

const std::string collect = "http://analytics.collector.test/collect?";

TEST_F(NewsroomServicesTest, TheCollectorKeepsWellFormedHitsOnce) {
    EXPECT_EQ(statusOf(collect + "account=UA-1&hit=a-1&type=pageview&path=%2Fsplash%2FVideo%2520x&time=1346752800.5"),
              200);
    EXPECT_EQ(statusOf(collect + "account=UA-1&hit=a-2&type=event&category=Applikasjon&action=First_launch&label="
                                 "&value=-1&time=1346752801"),
              200);
    // A repeated hit id is still answered 200, but it is not kept a second time.
    EXPECT_EQ(statusOf(collect + "account=UA-1&hit=a-1&type=pageview&path=%2Fsplash%2FVideo%2520x&time=1346752800.5"),
              200)
        << "a hit sent again is answered like the first time";

    auto hits = collector().hits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].path, "/splash/Video%20x");
    EXPECT_DOUBLE_EQ(hits[0].time, 1346752800.5);
    EXPECT_EQ(hits[1].category, "Applikasjon");
    EXPECT_EQ(hits[1].action, "First_launch");
    // An empty label is kept as empty, and a negative value is accepted.
    EXPECT_EQ(hits[1].label, "");
    EXPECT_EQ(hits[1].value, -1);
}

// A program that runs for days reports a page view on every screen it shows:
// the collector keeps the latest hits, not all of them.
TEST(AnalyticsCollectorTest, KeepsTheLatestHitsOnlyAndEachOfThemOnce) {
    AnalyticsCollector collector;
    auto pageview = [&collector](int number) {
        newsroom::Request request;
        request.parameters = {{"account", "UA-1"},
                              {"hit", "h-" + std::to_string(number)},
                              {"type", "pageview"},
                              {"path", "/splash/Video/" + std::to_string(number)},
                              {"time", std::to_string(1346752800 + number)}};
        return collector.collect(request).status;
    };
    // Three full turns of the kept hits plus 7, so the oldest have been dropped several times and
    // the end does not fall on a turn.
    const int sent = static_cast<int>(AnalyticsCollector::keptHits) * 3 + 7;
    for (int number = 1; number <= sent; ++number) {
        ASSERT_EQ(pageview(number), 200);
    }
    // Sending again a hit that is still kept neither adds it nor moves it to the end.
    ASSERT_EQ(pageview(sent - 1), 200) << "a recent hit sent again";

    auto paths = collector.pageviewPaths();
    ASSERT_EQ(paths.size(), AnalyticsCollector::keptHits);
    // For example, with keptHits of 100, sent is 307 and the oldest kept is 208.
    const int oldestKept = sent - static_cast<int>(AnalyticsCollector::keptHits) + 1;
    EXPECT_EQ(paths.front(), "/splash/Video/" + std::to_string(oldestKept));
    EXPECT_EQ(paths.back(), "/splash/Video/" + std::to_string(sent)) << "in the order they arrived, each once";
    EXPECT_EQ(nlohmann::json::parse(collector.reportJSON())["hits"].size(), AnalyticsCollector::keptHits);

    // Clearing also forgets the hit ids, so hit "sent" is kept again afterwards.
    collector.clear();
    ASSERT_EQ(pageview(sent), 200);
    EXPECT_EQ(collector.pageviewPaths(), std::vector<std::string>{"/splash/Video/" + std::to_string(sent)});
}

TEST_F(NewsroomServicesTest, TheCollectorRefusesHitsLackingWhatTheirTypeNeeds) {
    const std::string queries[] = {
        "hit=1&type=pageview&path=%2Fa&time=1",                       // no account
        "account=UA-1&type=pageview&path=%2Fa&time=1",                // no hit id
        "account=UA-1&hit=1&type=pageview&path=&time=1",              // no path
        "account=UA-1&hit=1&type=pageview&path=%2Fa",                 // no time
        "account=UA-1&hit=1&type=pageview&path=%2Fa&time=soon",       // a time that is no number
        "account=UA-1&hit=1&type=pageview&path=%2Fa&time=inf",        // nor this
        "account=UA-1&hit=1&type=event&action=a&value=1&time=1",      // no category
        "account=UA-1&hit=1&type=event&category=c&value=1.5&time=1",  // a value that is no whole number
        "account=UA-1&hit=1&type=screenview&path=%2Fa&time=1",        // an unknown type
    };
    for (const auto& query : queries) {
        EXPECT_EQ(statusOf(collect + query), 400) << query;
    }
    // A refused hit leaves nothing kept.
    EXPECT_TRUE(collector().hits().empty());
}

TEST_F(NewsroomServicesTest, WhatTheCollectorKeptCanBeReadAndClearedFromOutside) {
    ASSERT_EQ(statusOf(collect + "account=UA-1&hit=a-1&type=pageview&path=%2Fsplash&time=1"), 200);
    ASSERT_EQ(statusOf(collect + "account=UA-1&hit=a-2&type=event&category=c&action=&label=%C3%B8&value=3&time=2"),
              200);
    // Every route is made faulty, to show the control paths answer regardless.
    server->setFault({"*", "*"}, newsroom::Fault::down());

    auto report = fetch(control("analytics"));
    ASSERT_FALSE(report.error) << "control paths are never faulty";
    EXPECT_EQ(report.response->MIMEType(), "application/json");
    auto json = nlohmann::json::parse(text(report.data));
    ASSERT_EQ(json["hits"].size(), 2u);
    // Hits are reported in arrival order, with the time as a number and no event fields on a
    // pageview.
    EXPECT_EQ(json["hits"][0],
              (nlohmann::json{
                  {"hit", "a-1"}, {"account", "UA-1"}, {"type", "pageview"}, {"path", "/splash"}, {"time", 1.0}}));
    // "%C3%B8" is percent-decoded into its UTF-8 bytes.
    EXPECT_EQ(json["hits"][1]["label"], "ø");
    EXPECT_EQ(json["hits"][1]["value"], 3);

    // Clearing takes a POST. A GET is refused with 405 and leaves the hits kept.
    EXPECT_EQ(statusOf(control("analytics/clear")), 405) << "a GET clears nothing";
    EXPECT_EQ(fetch(control("analytics/clear"), "POST").response->statusCode(), 200);
    EXPECT_TRUE(collector().hits().empty());
    EXPECT_EQ(statusOf(control("nothing-here")), 404);
    for (const auto& request : server->requests()) {
        // rfind at position 0 checks whether the path starts with the control prefix.
        EXPECT_NE(request.path.rfind("/_newsroom/", 0), 0u) << "control requests are not logged";
    }
}

TEST_F(NewsroomServicesTest, TheServicesHostsAreAmongTheNewsroomsNames) {
    // The service hosts are listed alongside the content folder's hosts.
    auto names = server->hostNames();
    for (const std::string host : {"analytics.collector.test", "resolver.vela.test", "stream.vela.test"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), host), names.end()) << host;
    }
}

}  // namespace
