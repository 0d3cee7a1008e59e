/*
 * Exercises the local newsroom server end to end: a NewsroomFixture writes documents into per-host
 * content folders and a dates list, and each test fetches URLs by host name and checks status,
 * body, media type and Last-Modified. Faults are attached to a host-and-path route with setFault,
 * either in code or through the /_newsroom/ control paths, and must disturb only that route. Live
 * endpoints registered with handle answer ahead of documents. The request log is read back through
 * requests and requestsFor, with limits on how many entries and how many header bytes it keeps.
 */
#include "newsroom/src/Newsroom.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "newsroom/NewsroomRequests.h"
#include "support/NewsroomFixture.h"

using namespace platform;
using newsroom::Fault;
using newsroom::Route;

namespace {

const std::string feedPath = "/rss/nyheter.xml";

class NewsroomTest : public ::testing::Test {
protected:
    // writeDocument, contentDirectory, port and mapHost are the fixture's own and are called with
    // a dot. setFault, handle and the request log belong to the newsroom and are reached through
    // the arrow.
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};

    void SetUp() override {
        // Two hosts hold the same path with different bodies, so choosing the wrong folder shows
        // up as the wrong text.
        server.writeDocument("a.vela.test", "/doc.txt", "from a");
        server.writeDocument("b.vela.test", "/doc.txt", "from b");
        server.writeDocument("www.vela.test", feedPath, "<rss version=\"2.0\"><channel/></rss>");
        // Each line holds a pattern and a timestamp. The bare * covers every document and the rss
        // line is more specific. The feed is therefore dated 4 September, while
        // a.vela.test/doc.txt falls back to 1 January, as the next test checks.
        std::ofstream(server.contentDirectory() + "/published.txt")
            << "* 2012-01-01T00:00:00Z\nwww.vela.test/rss/* 2012-09-04T10:00:00Z\n";
    }
};

TEST_F(NewsroomTest, ChoosesTheContentFolderByTheHostName) {
    EXPECT_EQ(text(fetch("http://a.vela.test/doc.txt").data), "from a");
    EXPECT_EQ(text(fetch("http://b.vela.test/doc.txt").data), "from b");
    EXPECT_EQ(text(fetch("http://a.vela.test:8080/doc.txt").data), "from a") << "the port is not part of the name";
    // A numeric loopback address names no content folder, so the same server answers 404 rather
    // than the connection failing.
    auto other = fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/doc.txt");
    ASSERT_FALSE(other.error);
    EXPECT_EQ(other.response->statusCode(), 404) << "no folder for a bare address";
}

TEST_F(NewsroomTest, DocumentsCarryTheirPublicationDateNotTheFileTime) {
    // A newsroom started after SetUp wrote the dates list.
    NewsroomFixture fresh(server.contentDirectory());
    auto feed = fetch("http://www.vela.test" + feedPath);
    ASSERT_FALSE(feed.error);
    // The feed matches the rss pattern, while doc.txt matches only the catch-all line and gets the
    // earlier date.
    EXPECT_EQ(feed.response->valueForHTTPHeaderField("Last-Modified"), "Tue, 04 Sep 2012 10:00:00 GMT");
    EXPECT_EQ(fetch("http://a.vela.test/doc.txt").response->valueForHTTPHeaderField("Last-Modified"),
              "Sun, 01 Jan 2012 00:00:00 GMT");

    // A checkout gives the file a new time; a restart reads everything again.
    std::filesystem::last_write_time(server.contentDirectory() + "/www.vela.test" + feedPath,
                                     std::filesystem::file_time_type::clock::now());
    // The first newsroom stops before another starts on the same folder. The restarted one must
    // still report the listed date, not the file time just touched.
    fresh->stop();
    NewsroomFixture restarted(server.contentDirectory());
    EXPECT_EQ(fetch("http://www.vela.test" + feedPath).response->valueForHTTPHeaderField("Last-Modified"),
              "Tue, 04 Sep 2012 10:00:00 GMT");
}

TEST_F(NewsroomTest, TheShippedContentIsDatedFromItsList) {
    // With no argument the fixture serves the content that ships with the newsroom, and its own
    // dates list supplies each expected header. HEAD is enough because only status and headers are
    // compared.
    NewsroomFixture shipped;
    const std::pair<std::string, std::string> cases[] = {
        {"http://m.vela.test/", "Tue, 04 Sep 2012 07:30:00 GMT"},
        {"http://m.vela.test/nyheter/ferja-innstilt-1234.html", "Tue, 04 Sep 2012 09:12:00 GMT"},
        {"http://www.vela.test/rss/nyheter.xml", "Tue, 04 Sep 2012 10:00:00 GMT"},
        {"http://static.vela.test/images/logo.png", "Mon, 20 Aug 2012 12:00:00 GMT"},
    };
    for (const auto& [URL, lastModified] : cases) {
        auto result = fetch(URL, "HEAD");
        ASSERT_FALSE(result.error) << URL;
        EXPECT_EQ(result.response->statusCode(), 200) << URL;
        EXPECT_EQ(result.response->valueForHTTPHeaderField("Last-Modified"), lastModified) << URL;
    }
}

TEST_F(NewsroomTest, HeadAnswersLikeGetWithoutTheBody) {
    auto get = fetch("http://www.vela.test" + feedPath);
    auto head = fetch("http://www.vela.test" + feedPath, "HEAD");
    ASSERT_FALSE(get.error);
    ASSERT_FALSE(head.error);
    EXPECT_FALSE(get.data.empty());
    EXPECT_TRUE(head.data.empty());
    EXPECT_EQ(head.response->statusCode(), 200);
    // HEAD must report the same Content-Length that the GET body actually had, even though its own
    // body is empty.
    EXPECT_EQ(head.response->expectedContentLength(), static_cast<std::int64_t>(get.data.size()));
    EXPECT_EQ(head.response->valueForHTTPHeaderField("Last-Modified"),
              get.response->valueForHTTPHeaderField("Last-Modified"));
    EXPECT_EQ(head.response->MIMEType(), "text/xml");
}

TEST_F(NewsroomTest, MissingDocumentsAndHostsAre404) {
    // c.vela.test is mapped to the server but has no folder. A missing file, a folder path with no
    // document and a host without content each get 404 and no Last-Modified header.
    for (const std::string URL :
         {"http://a.vela.test/missing.txt", "http://a.vela.test/", "http://c.vela.test/doc.txt"}) {
        server.mapHost("c.vela.test");
        auto result = fetch(URL);
        ASSERT_FALSE(result.error) << URL;
        EXPECT_EQ(result.response->statusCode(), 404) << URL;
        EXPECT_FALSE(result.response->allHeaderFields().has("Last-Modified")) << URL;
    }
}

// The media type follows the file's extension. Each case writes a one-byte document; note that
// .xml is text/xml while .rss is application/rss+xml.
TEST_F(NewsroomTest, ServesEachKindOfDocumentWithItsMediaType) {
    const std::pair<std::string, std::string> cases[] = {
        {"/f.xml", "text/xml"},
        {"/f.rss", "application/rss+xml"},
        {"/f.html", "text/html"},
        {"/f.jpg", "image/jpeg"},
        {"/f.png", "image/png"},
        {"/f.gif", "image/gif"},
        {"/f.js", "application/javascript"},
        {"/f.css", "text/css"},
        {"/f.json", "application/json"},
        {"/f.plist", "application/x-plist"},
    };
    for (const auto& [path, type] : cases) {
        server.writeDocument("static.vela.test", path, "x");
        auto result = fetch("http://static.vela.test" + path);
        ASSERT_FALSE(result.error) << path;
        EXPECT_EQ(result.response->MIMEType(), type) << path;
    }
}

// ---- faults

TEST_F(NewsroomTest, EachFaultMisbehavesOnItsPathOnly) {
    const std::string feed = "http://www.vela.test" + feedPath;
    // The healthy body is read first, so the truncated, wrongKind and noLastModified cases can
    // compare against it.
    const std::string document = text(fetch(feed).data);
    struct Case {
        Fault fault;
        std::function<void(const URLConnection::Result&)> check;
    };
    // Each case pairs a fault with the result it must cause on the feed. The lambdas that capture
    // document by reference read it only when the loop calls them.
    const Case cases[] = {
        {Fault::down(),
         [](const auto& result) {
             ASSERT_TRUE(result.error);
             EXPECT_EQ(result.error->code(), URLError::NetworkConnectionLost);
         }},
        {Fault::serverError(),
         [](const auto& result) {
             ASSERT_FALSE(result.error);
             EXPECT_EQ(result.response->statusCode(), 500);
             EXPECT_NE(text(result.data).find("500"), std::string::npos);
         }},
        {Fault::cutOff(),
         [](const auto& result) {
             ASSERT_TRUE(result.error);
             EXPECT_EQ(result.error->code(), URLError::NetworkConnectionLost);
         }},
        {Fault::truncated(),
         [&](const auto& result) {
             ASSERT_FALSE(result.error) << "the shortened answer is complete as sent";
             EXPECT_EQ(result.response->statusCode(), 200);
             // truncated sends the first half by integer division. The SetUp feed is 35 bytes, so
             // exactly the first 17 come back, with a 200 and no error.
             EXPECT_EQ(text(result.data), document.substr(0, document.size() / 2));
         }},
        {Fault::garbage(),
         [&](const auto& result) {
             ASSERT_FALSE(result.error);
             EXPECT_EQ(result.response->statusCode(), 200);
             // garbage sends a body of at least 512 bytes that contains no feed markup.
             EXPECT_GE(result.data.size(), 512u);
             EXPECT_EQ(text(result.data).find("<rss"), std::string::npos);
         }},
        {Fault::wrongKind(),
         [&](const auto& result) {
             ASSERT_FALSE(result.error);
             EXPECT_EQ(result.response->statusCode(), 200);
             EXPECT_NE(text(result.data), document);
             EXPECT_NE(text(result.data).find("<plist"), std::string::npos) << "a feed's place takes another kind";
         }},
        {Fault::noLastModified(),
         [&](const auto& result) {
             ASSERT_FALSE(result.error);
             EXPECT_FALSE(result.response->allHeaderFields().has("Last-Modified"));
             EXPECT_EQ(text(result.data), document);
         }},
        {Fault::redirectLoop(),
         [&](const auto& result) {
             ASSERT_TRUE(result.error) << "the client followed the loop for ever";
             EXPECT_EQ(result.error->code(), URLError::HTTPTooManyRedirects);
             EXPECT_GE(server->requestsFor("www.vela.test", feedPath).size(), 2u) << "each round came back";
         }},
        {Fault::slow(20'000),
         [](const auto& result) {
             ASSERT_TRUE(result.error) << "the answer came before the client's time-out";
             // This delay is set against the 0.5 time-out given in the loop's fetch, so the client
             // gives up first.
             EXPECT_EQ(result.error->code(), URLError::TimedOut);
         }},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.fault.name());
        // Setting a fault on the same route replaces the previous case's fault, so only one
        // misbehaviour is active per pass.
        server->setFault({"www.vela.test", feedPath}, example.fault);
        example.check(fetch(feed, "GET", 0.5));
        // The a.vela.test fetch after each case shows that a route other than the faulted one
        // still answers normally.
        auto unaffected = fetch("http://a.vela.test/doc.txt");
        ASSERT_FALSE(unaffected.error);
        EXPECT_EQ(text(unaffected.data), "from a");
    }
    // clearFaults removes every route's fault at once, and the feed's body and Last-Modified come
    // back as before.
    server->clearFaults();
    auto healthy = fetch(feed);
    ASSERT_FALSE(healthy.error);
    EXPECT_EQ(text(healthy.data), document);
    EXPECT_TRUE(healthy.response->allHeaderFields().has("Last-Modified"));
}

TEST_F(NewsroomTest, ASlowAnswerStillArrivesWhenTheClientWaits) {
    // The same kind of fault with a smaller delay and a time-out of 30 ends in a normal 200: the
    // answer is only late, not lost.
    server->setFault({"www.vela.test", feedPath}, Fault::slow(300));
    auto result = fetch("http://www.vela.test" + feedPath, "GET", 30);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode(), 200);
}

TEST_F(NewsroomTest, AFaultCanSetInPartWayThroughARunOfRequests) {
    // after(2) lets the first two matching requests through and fails every later one. The
    // wildcard path covers the feed.
    server->setFault({"www.vela.test", "/rss/*"}, Fault::serverError().after(2));
    std::vector<int> statuses;
    for (int request = 0; request < 4; ++request) {
        statuses.push_back(fetch("http://www.vela.test" + feedPath).response->statusCode());
        // The interleaved a.vela.test requests do not advance the count, so the feed sees 200,
        // 200, 500, 500.
        EXPECT_EQ(fetch("http://a.vela.test/doc.txt").response->statusCode(), 200) << "other routes do not count";
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 500, 500}));

    // Setting the fault again restarts the count, so after(1) spares exactly one more request.
    server->setFault({"www.vela.test", "/rss/*"}, Fault::serverError().after(1));
    EXPECT_EQ(fetch("http://www.vela.test" + feedPath).response->statusCode(), 200) << "setting it again spares again";
    EXPECT_EQ(fetch("http://www.vela.test" + feedPath).response->statusCode(), 500);
}

TEST_F(NewsroomTest, AHeldAnswerGoesOutWhenTheFaultIsLifted) {
    // held keeps the request open without an answer until the route's fault changes or the
    // newsroom stops.
    server->setFault({"www.vela.test", feedPath}, Fault::held());
    std::atomic<bool> answered = false;
    URLConnection::Result result;
    // The fetch blocks, so it runs on its own thread. The 60 time-out is long enough that only
    // lifting the fault ends it within the test.
    std::thread reader([&] {
        result = fetch("http://www.vela.test" + feedPath, "GET", 60);
        answered = true;
    });
    // Spin until the held request shows in the log, so the checks below run while it is known to
    // be waiting.
    while (server->requestsFor("www.vela.test", feedPath).empty()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(fetch("http://a.vela.test/doc.txt").response->statusCode(), 200) << "other routes answer meanwhile";
    EXPECT_FALSE(answered) << "the request arrived and waits";
    // A default-constructed Fault means no fault. Replacing held with it releases the waiting
    // request, which then gets the normal 200.
    server->setFault({"www.vela.test", feedPath}, Fault{});
    reader.join();
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode(), 200);

    // A newsroom that stops lets its held requests go.
    server->setFault({"www.vela.test", feedPath}, Fault::held());
    std::thread abandoned([&] { fetch("http://www.vela.test" + feedPath, "GET", 60); });
    // The log already holds the first held request, so a second entry marks the new one's arrival.
    while (server->requestsFor("www.vela.test", feedPath).size() < 2) {
        std::this_thread::yield();
    }
    // stop must release the held request; otherwise join would wait out the client's long
    // time-out.
    server->stop();
    abandoned.join();
}

TEST_F(NewsroomTest, FaultsAreSetFromOutsideThroughTheControlPaths) {
    // Control paths are reached on the numeric loopback address at the server's port, which counts
    // as the newsroom's own host.
    const std::string control = "http://127.0.0.1:" + std::to_string(server.port()) + "/_newsroom/";
    // fault=500 names the server-error fault. An unknown name such as sometimes is refused with
    // 400.
    auto set = fetch(control + "fault?route=www.vela.test" + feedPath + "&fault=500", "POST");
    ASSERT_FALSE(set.error);
    EXPECT_EQ(set.response->statusCode(), 200);
    EXPECT_EQ(fetch("http://www.vela.test" + feedPath).response->statusCode(), 500);
    EXPECT_EQ(
        fetch(control + "fault?route=www.vela.test" + feedPath + "&fault=sometimes", "POST").response->statusCode(),
        400);

    EXPECT_EQ(fetch(control + "faults/clear", "POST").response->statusCode(), 200);
    EXPECT_EQ(fetch("http://www.vela.test" + feedPath).response->statusCode(), 200);

    std::string log = text(fetch(control + "requests").data);
    // Only the two feed GETs from this test appear, one per line as method, host, path and a
    // trailing field. The control POSTs and this read of the log are absent.
    EXPECT_EQ(log, "GET www.vela.test /rss/nyheter.xml 0\nGET www.vela.test /rss/nyheter.xml 0\n")
        << "control requests are not logged";
}

// Any page the reader opens could reach the loopback port: by a picture's
// address (a GET), by a form of another site (its Origin), or by a name of its
// own pointing here (its Host). None of them changes or reads anything.
TEST_F(NewsroomTest, ControlAddressesAnswerOnlyTheNewsroomsOwnToolsAndChangeNothingOnAGet) {
    // Host and port as the newsroom's own tools send them in Host and Origin.
    const std::string own = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::string host;
        std::string origin;
        int status;
    };
    const std::string downEverywhere = "/_newsroom/fault?route=*&fault=down";
    // GETs to paths that change state get 405 whatever their host. A POST with a foreign Origin,
    // an Origin of null or a foreign Host gets 403, and so does reading the log under a foreign
    // Host. A vela.test Host and Origin count as the newsroom's own, even with a port or with
    // differing names.
    const Case cases[] = {
        {"a picture's address", "GET", downEverywhere, own, "", 405},
        {"a form of another site", "POST", downEverywhere, own, "http://evil.example", 403},
        {"a page with no origin of its own", "POST", downEverywhere, own, "null", 403},
        {"a name of another site pointing here", "POST", downEverywhere, "evil.example", "", 403},
        {"the log read by another site", "GET", "/_newsroom/requests", "evil.example", "", 403},
        {"clearing the log by a GET", "GET", "/_newsroom/requests/clear", own, "", 405},
        {"clearing the faults by a GET", "GET", "/_newsroom/faults/clear", own, "", 405},
        {"the newsroom's own page", "POST", "/_newsroom/fault?route=a.vela.test/x&fault=500", own, "http://" + own,
         200},
        {"a deployment host's name", "POST", "/_newsroom/fault?route=b.vela.test/x&fault=500", "m.vela.test:80",
         "http://a.vela.test", 200},
        {"reading the log", "GET", "/_newsroom/requests", own, "", 200},
    };
    server.writeDocument("m.vela.test", "/x", "x");
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        // A raw httplib client lets each case send any Host and Origin header straight to the
        // loopback port, without going through host-name mapping.
        httplib::Client client("127.0.0.1", server.port());
        httplib::Headers headers{{"Host", example.host}};
        if (!example.origin.empty()) {
            headers.emplace("Origin", example.origin);
        }
        auto answer = example.method == "GET" ? client.Get(example.path.c_str(), headers)
                                              : client.Post(example.path.c_str(), headers, "", "text/plain");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, example.status);
    }
    std::vector<std::string> routes;
    // Only the two allowed POSTs may have left a fault. None of the refused route=* down requests
    // took effect, which the working a.vela.test fetch below confirms.
    for (const auto& [route, fault] : server->faults()) {
        routes.push_back(route.text() + "=" + fault.name());
    }
    EXPECT_EQ(routes, (std::vector<std::string>{"a.vela.test/x=500", "b.vela.test/x=500"}));
    EXPECT_EQ(fetch("http://a.vela.test/doc.txt").response->statusCode(), 200) << "the newsroom is not down";
}

// ---- the request log and live endpoints

TEST_F(NewsroomTest, TheLogKeepsMethodHostPathQueryHeadersAndBodySize) {
    // The query keeps a percent-encoded part, which the log must store as sent rather than
    // decoded.
    URLRequest request("http://a.vela.test/doc.txt?x=1&y=%C3%A6", 10);
    request.setHTTPMethod("POST");
    request.setValue("vela", "X-Client");
    request.setHTTPBody(Data(1000, 'b'));
    URLConnection::sendSynchronousRequest(request);
    // The host is given in mixed case with the default port. The log stores it lower-cased and
    // without the port, so both requests count for a.vela.test/doc.txt.
    fetch("http://A.Vela.Test:80/doc.txt", "HEAD");

    auto log = server->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].host, "a.vela.test");
    EXPECT_EQ(log[0].path, "/doc.txt");
    EXPECT_EQ(log[0].query, "x=1&y=%C3%A6");
    EXPECT_EQ(log[0].target(), "/doc.txt?x=1&y=%C3%A6");
    // Header lookup ignores case: the field was sent as X-Client.
    EXPECT_EQ(log[0].headers.value("x-client"), "vela");
    EXPECT_EQ(log[0].bodySize, 1000u);
    EXPECT_TRUE(log[0].body.empty()) << "the log keeps sizes, not bodies";
    EXPECT_EQ(log[1].method, "HEAD");
    EXPECT_EQ(log[1].host, "a.vela.test");
    EXPECT_EQ(server->requestsFor("a.vela.test", "/doc.txt").size(), 2u);
    server->clearRequests();
    EXPECT_TRUE(server->requests().empty());
}

// A long run keeps only the latest requests: the log does not grow without end.
TEST_F(NewsroomTest, TheLogKeepsTheLatestRequestsOnly) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    // keptRequests plus 3 requests are sent in sequence. The three oldest, n=0 to n=2, are
    // dropped, so the log starts at n=3 and ends at the last one sent.
    const std::size_t sent = newsroom::Newsroom::keptRequests + 3;
    for (std::size_t number = 0; number < sent; ++number) {
        ASSERT_TRUE(client.Get("/doc.txt?n=" + std::to_string(number), {{"Host", "a.vela.test"}}));
    }
    auto log = server->requests();
    ASSERT_EQ(log.size(), newsroom::Newsroom::keptRequests);
    EXPECT_EQ(log.front().query, "n=3");
    EXPECT_EQ(log.back().query, "n=" + std::to_string(sent - 1));
}

// Requests with heads near the longest a request may have: the log drops the
// oldest before their fields together pass what it may keep.
TEST_F(NewsroomTest, TheLogKeepsNoMoreBytesOfHeadsThanItMay) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    const std::string field(7000, 'h');
    httplib::Headers headers{{"Host", "a.vela.test"}};
    for (int line = 0; line < 8; ++line) {
        headers.emplace("X-Filler-" + std::to_string(line), field);
    }
    // Each request carries eight 7000-byte values, 56000 bytes per request. Sending 40 more
    // requests than keptRequestBytes divides into forces old entries out by size.
    const std::size_t sent = newsroom::Newsroom::keptRequestBytes / (8 * field.size()) + 40;
    for (std::size_t number = 0; number < sent; ++number) {
        auto answer = client.Get("/doc.txt?n=" + std::to_string(number), headers);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
    }
    auto log = server->requests();
    std::size_t fieldBytes = 0;
    for (const auto& request : log) {
        // Every header's name and value is summed, Host included; this is the measure the test
        // holds against keptRequestBytes.
        for (const auto& [name, value] : request.headers.fields()) {
            fieldBytes += name.size() + value.size();
        }
    }
    EXPECT_LT(log.size(), sent);
    EXPECT_LE(fieldBytes, newsroom::Newsroom::keptRequestBytes);
    EXPECT_EQ(log.back().query, "n=" + std::to_string(sent - 1)) << "the latest request is kept";
}

TEST_F(NewsroomTest, TheQueryIsEverythingAfterTheFirstQuestionMark) {
    // The wildcard endpoint echoes q and wf, so the way the query was split can be read from the
    // body.
    server->handle("GET", {"a.vela.test", "/api/*"}, [](const newsroom::Request& request) {
        return newsroom::Response::withBody("q=" + request.parameter("q") + " wf=" + request.parameter("wf"),
                                            "text/plain");
    });
    struct Case {
        std::string target;
        std::string body;
    };
    const Case cases[] = {
        {"/doc.txt?q=ferje?wf=iphoneApp", "from a"},
        {"/doc.txt??", "from a"},
        {"/api/sok?q=ferje?wf=iphoneApp", "q=ferje?wf=iphoneApp wf="},
        {"/api/sok?q=a%3Fb&wf=iphoneApp?x", "q=a?b wf=iphoneApp?x"},
        {"/api/sok?q=ferje", "q=ferje wf="},  // the next request on the connection is read afresh
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Clearing before each case leaves exactly this request in the log.
        server->clearRequests();
        auto result = fetch("http://a.vela.test" + c.target);
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.response->statusCode(), 200);
        EXPECT_EQ(text(result.data), c.body);
        auto log = server->requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].target(), c.target) << "the log keeps the target as it was sent";
        EXPECT_EQ(log[0].query, c.target.substr(c.target.find('?') + 1));
    }
}

TEST_F(NewsroomTest, EndpointsAnswerBeforeDocumentsAndTheMostSpecificWins) {
    using newsroom::Request;
    using newsroom::Response;
    // /doc.txt also exists as a file on a.vela.test, so an answer of live shows the endpoint wins
    // over the document.
    server->handle("GET", {"a.vela.test", "/doc.txt"},
                   [](const Request&) { return Response::withBody("live", "text/plain"); });
    server->handle("GET", {"a.vela.test", "/api/*"}, [](const Request& request) {
        return Response::withBody("any " + request.parameter("q"), "text/plain");
    });
    server->handle("GET", {"a.vela.test", "/api/special"},
                   [](const Request&) { return Response::withBody("special", "text/plain"); });
    // Host * matches any host, and the handler reads the request's host and body.
    server->handle("POST", {"*", "/submit"}, [](const Request& request) {
        return Response::withBody(request.host + " " + request.body, "text/plain", 201);
    });
    server->handle("GET", {"a.vela.test", "/broken"},
                   [](const Request&) -> Response { throw std::runtime_error("endpoint fault"); });
    EXPECT_EQ(text(fetch("http://a.vela.test/doc.txt").data), "live");
    EXPECT_EQ(text(fetch("http://a.vela.test/api/search?q=%C3%A6").data), "any \xC3\xA6");
    EXPECT_EQ(text(fetch("http://a.vela.test/api/special").data), "special");
    EXPECT_EQ(fetch("http://a.vela.test/api/special", "HEAD").response->statusCode(), 200);
    // An endpoint that throws is answered with 500.
    EXPECT_EQ(fetch("http://a.vela.test/broken").response->statusCode(), 500);

    URLRequest post("http://b.vela.test/submit", 10);
    post.setHTTPMethod("POST");
    post.setHTTPBody(Data{'h', 'i'});
    auto answer = URLConnection::sendSynchronousRequest(post);
    EXPECT_EQ(answer.response->statusCode(), 201);
    EXPECT_EQ(text(answer.data), "b.vela.test hi");
    EXPECT_EQ(fetch("http://b.vela.test/submit").response->statusCode(), 404) << "a POST endpoint does not answer GET";
}

TEST_F(NewsroomTest, DocumentsInMemoryAndTheirDatesChangeWhileRunning) {
    server->setDocument("a.vela.test", "/live.xml", "<v>1</v>");
    // setLastModified overrides the date for one route. The two counts of seconds differ by 3600,
    // the hour between the two expected headers.
    server->setLastModified({"a.vela.test", "/live.xml"}, platform::Date(1346752800));
    auto first = fetch("http://a.vela.test/live.xml");
    EXPECT_EQ(text(first.data), "<v>1</v>");
    // The type follows the .xml extension, as it does for documents on disk.
    EXPECT_EQ(first.response->MIMEType(), "text/xml");
    EXPECT_EQ(first.response->valueForHTTPHeaderField("Last-Modified"), "Tue, 04 Sep 2012 10:00:00 GMT");

    server->setDocument("a.vela.test", "/live.xml", "<v>2</v>");
    server->setLastModified({"a.vela.test", "/live.xml"}, platform::Date(1346756400));
    auto second = fetch("http://a.vela.test/live.xml");
    EXPECT_EQ(text(second.data), "<v>2</v>");
    EXPECT_EQ(second.response->valueForHTTPHeaderField("Last-Modified"), "Tue, 04 Sep 2012 11:00:00 GMT");

    // Removing the in-memory document leaves nothing at the path, since a.vela.test has no such
    // file.
    server->removeDocument("a.vela.test", "/live.xml");
    EXPECT_EQ(fetch("http://a.vela.test/live.xml").response->statusCode(), 404);
}

// start with no port picks a free one, so two newsrooms in one process get different ports. After
// stop, a third newsroom can bind the first one's port explicitly.
TEST(NewsroomLifeTest, StartsOnAFreePortStopsAndFreesIt) {
    newsroom::Newsroom first;
    newsroom::Newsroom second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_TRUE(first.isRunning());
    EXPECT_NE(first.port(), second.port());
    int port = first.port();
    first.stop();
    EXPECT_FALSE(first.isRunning());
    newsroom::Newsroom again;
    EXPECT_TRUE(again.start(port)) << "the port is free again";
}

}  // namespace

TEST_F(NewsroomTest, AServerErrorIsAnsweredBeforeAnyServiceActs) {
    // The counter is atomic because the handler may run on another thread than the test.
    std::atomic<int> posts{0};
    server->handle("POST", {"a.vela.test", "/post"}, [&](const newsroom::Request&) {
        ++posts;
        return newsroom::Response::withBody("stored", "text/plain");
    });
    // The fault is answered before the endpoint runs, so the handler is never called and the
    // counter stays 0.
    server->setFault({"a.vela.test", "/post"}, Fault::serverError());

    URLRequest post("http://a.vela.test/post", 10);
    post.setHTTPMethod("POST");
    post.setHTTPBody(Data{'h', 'i'});
    EXPECT_EQ(URLConnection::sendSynchronousRequest(post).response->statusCode(), 500);
    EXPECT_EQ(posts.load(), 0) << "a refused request leaves nothing behind";
}

TEST_F(NewsroomTest, ADocumentOfAnotherKindIsAFeedWhereAFeedWasNotAsked) {
    // wrongKind depends on the path: on the feed it gave a plist, and on a plain text document it
    // gives an RSS feed with at least one item.
    server->setFault({"a.vela.test", "/doc.txt"}, Fault::wrongKind());
    auto result = fetch("http://a.vela.test/doc.txt");
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode(), 200);
    EXPECT_NE(text(result.data).find("<rss version=\"2.0\">"), std::string::npos);
    EXPECT_NE(text(result.data).find("<item>"), std::string::npos);
}
