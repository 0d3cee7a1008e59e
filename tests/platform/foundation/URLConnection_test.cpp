/*
 * Checks URLConnection against NewsroomFixture, a local server that answers for the test host
 * names and can hold, cut off, hang up on, endlessly stream or fail a request. A synchronous send
 * returns the response, data and error together. An asynchronous connection reports to a delegate
 * through events run on the main RunLoop, and each test drives that loop with runUntilIdle or
 * runUntil until its connections are done. RecordingDelegate writes those events down so a test
 * can compare their exact order. The groups cover answers, failures, size limits by content type,
 * cancelling, redirects and request bodies. Every test makes its own thread the main loop's thread
 * and ends by checking that the loop goes idle.
 */
#include "platform/foundation/URLConnection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "support/NewsroomFixture.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/RunLoop.h"

using namespace platform;

namespace {

const std::string article = "/nyheter/ferja-innstilt-1234.html";

// Data and text convert byte for byte in both directions, so binary bodies pass through unchanged.
std::string text(const Data& data) { return std::string(data.begin(), data.end()); }
Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }

std::string shippedDocument(const std::string& host, const std::string& path) {
    // Reads the file the server serves for host and path straight from the default content folder,
    // so what came over the network is compared with the file on disk.
    std::ifstream file(newsroom::Newsroom::defaultContentDirectory() + "/" + host + path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// A loopback port on which nothing listens.
int closedPort() {
    // Binding to port zero lets the kernel pick a free loopback port, and getsockname reads back
    // which one. The socket is closed without ever listening, so nothing accepts connections on
    // that port.
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

// Writes down every event in order; consecutive data events count as one.
class RecordingDelegate : public URLConnectionDelegate {
public:
    std::vector<std::string> events;
    std::optional<URLResponse> response;
    Data data;
    std::optional<URLError> error;
    // Becomes false at the first event seen off the main thread and stays false.
    bool everyEventOnMainThread = true;
    std::vector<std::pair<URLRequest, URLResponse>> redirects;

    // When unset, every redirect is followed as proposed; a policy returning nullopt refuses the
    // redirect.
    std::function<std::optional<URLRequest>(const URLRequest&)> redirectPolicy;
    // Runs inside didReceiveResponse, so a test can act on the connection in the middle of a load,
    // for example by cancelling it.
    std::function<void(const std::shared_ptr<URLConnection>&)> whenResponseArrives;

    std::optional<URLRequest> willSendRequest(const std::shared_ptr<URLConnection>& connection,
                                              const URLRequest& request, const URLResponse& redirectResponse) override {
        note("redirect");
        redirects.emplace_back(request, redirectResponse);
        return redirectPolicy ? redirectPolicy(request) : std::optional<URLRequest>(request);
    }
    void didReceiveResponse(const std::shared_ptr<URLConnection>& connection, const URLResponse& received) override {
        note("response");
        response = received;
        if (whenResponseArrives) {
            whenResponseArrives(connection);
        }
    }
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& received) override {
        // A body can arrive in many pieces. One "data" entry stands for a run of them, so the
        // event list is the same however the body is split.
        if (events.empty() || events.back() != "data") {
            note("data");
        }
        // The pieces are appended in arrival order, so data holds the whole body.
        data.insert(data.end(), received.begin(), received.end());
    }
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override { note("finished"); }
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError& failure) override {
        note("failed");
        error = failure;
    }

private:
    void note(const std::string& event) {
        everyEventOnMainThread = everyEventOnMainThread && RunLoop::main().isMainThread();
        events.push_back(event);
    }
};

using Events = std::vector<std::string>;

class URLConnectionTest : public ::testing::Test {
protected:
    // Events are delivered on the main loop's thread, so that thread must be this one for
    // runUntilIdle here to run them.
    void SetUp() override { RunLoop::main().adoptCurrentThread(); }
    // Each test must leave nothing outstanding; runUntilIdle returns false if the loop is not idle
    // within its limit.
    void TearDown() override { EXPECT_TRUE(RunLoop::main().runUntilIdle(10)); }

    // Loads `request` asynchronously until the connection is done.
    std::shared_ptr<RecordingDelegate> load(const URLRequest& request,
                                            std::shared_ptr<RecordingDelegate> delegate = nullptr) {
        if (!delegate) {
            delegate = std::make_shared<RecordingDelegate>();
        }
        // The returned connection is dropped here. The delegate still hears from it, as
        // AConnectionTheOwnerDroppedStillReportsToItsDelegate shows.
        URLConnection::connectionWithRequest(request, delegate);
        // The delegate is returned even when the loop did not go idle in time, holding whatever
        // events it got.
        EXPECT_TRUE(RunLoop::main().runUntilIdle(20));
        return delegate;
    }

    void redirect(const std::string& path, const std::string& location, int status = 302) {
        // Answers any method on the path with the body "moved", the given status and a Location
        // header, so the client sees a redirect. location and status are captured by value because
        // the handler outlives this call.
        server->handle("*", {"m.vela.test", path}, [location, status](const newsroom::Request&) {
            newsroom::Response moved = newsroom::Response::withBody("moved", "text/plain", status);
            moved.headers.set("Location", location);
            return moved;
        });
    }

    // server-> reaches the running server, while server.mapHost adds a host name that leads to it.
    NewsroomFixture server;
};

// ---- answers

TEST_F(URLConnectionTest, SynchronousGetAnswersTheDocumentWithItsHeaders) {
    auto result = URLConnection::sendSynchronousRequest(URLRequest(NewsroomFixture::URL("m.vela.test", article)));
    ASSERT_FALSE(result.error) << result.error->localizedDescription();
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode(), 200);
    EXPECT_EQ(result.response->URL(), "http://m.vela.test" + article);
    EXPECT_EQ(result.response->MIMEType(), "text/html");
    EXPECT_EQ(result.response->textEncodingName(), "utf-8");
    // The header name is looked up without regard to case, so the lowercase name finds
    // Last-Modified.
    EXPECT_EQ(result.response->valueForHTTPHeaderField("last-modified"), "Tue, 04 Sep 2012 09:12:00 GMT");
    EXPECT_EQ(text(result.data), shippedDocument("m.vela.test", article));
    // The expected length matches the byte count received.
    EXPECT_EQ(result.response->expectedContentLength(), static_cast<std::int64_t>(result.data.size()));
    auto seen = server->requestsFor("m.vela.test", article);
    ASSERT_EQ(seen.size(), 1u);
    // The fixture maps the host to a local address, yet the Host header still carries the original
    // name.
    EXPECT_EQ(seen[0].headers.value("Host"), "m.vela.test") << "the request keeps its own host name";
}

TEST_F(URLConnectionTest, HeadAnswersHeadersWithoutBody) {
    // The second constructor argument is the timeout, the same one the TimeOut failure case sets
    // to 0.3.
    URLRequest request(NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml"), 1.5);
    request.setHTTPMethod("HEAD");
    auto result = URLConnection::sendSynchronousRequest(request);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode(), 200);
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(result.response->valueForHTTPHeaderField("Last-Modified"), "Tue, 04 Sep 2012 10:00:00 GMT");
    // A HEAD answer has no body but declares the full document's length.
    EXPECT_EQ(result.response->expectedContentLength(),
              static_cast<std::int64_t>(shippedDocument("www.vela.test", "/rss/nyheter.xml").size()));
}

TEST_F(URLConnectionTest, SynchronousHeadGivesUpAtItsTimeOutInsteadOfWaitingForASlowServer) {
    // The held fault keeps the server from answering, so only the 1.5 timeout can end the request.
    server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::held());
    URLRequest request(NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml"), 1.5);
    request.setHTTPMethod("HEAD");
    auto result = URLConnection::sendSynchronousRequest(request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), URLError::TimedOut);
    // The error domain uses the Foundation name.
    EXPECT_EQ(result.error->domain(), "NSURLErrorDomain");
    EXPECT_FALSE(result.response);
}

TEST_F(URLConnectionTest, AsynchronousEventsArriveInOrderOnTheMainThread) {
    auto delegate = load(URLRequest(NewsroomFixture::URL("m.vela.test", article)));
    EXPECT_EQ(delegate->events, (Events{"response", "data", "finished"}));
    EXPECT_TRUE(delegate->everyEventOnMainThread);
    EXPECT_EQ(delegate->response->statusCode(), 200);
    EXPECT_EQ(text(delegate->data), shippedDocument("m.vela.test", article));
}

TEST_F(URLConnectionTest, ALoadingConnectionIsOutstandingActivityOfTheMainLoop) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto connection = URLConnection::connectionWithRequest(URLRequest(NewsroomFixture::URL("m.vela.test", "/")),
                                                           delegate);
    // A started connection counts as one outstanding activity of the main loop; that count is what
    // makes runUntilIdle wait for it.
    EXPECT_EQ(RunLoop::main().outstandingActivities(), 1);
    EXPECT_EQ(URLConnection::connectionsInFlight(), 1);
    EXPECT_TRUE(connection->isLoading());
    ASSERT_TRUE(RunLoop::main().runUntilIdle(20));
    EXPECT_EQ(delegate->events.back(), "finished") << "runUntilIdle waited for the connection";
    EXPECT_EQ(RunLoop::main().outstandingActivities(), 0);
    EXPECT_EQ(URLConnection::connectionsInFlight(), 0);
}

TEST_F(URLConnectionTest, AConnectionTheOwnerDroppedStillReportsToItsDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    // The shared_ptr returned here is discarded at once, yet the load runs to its end.
    URLConnection::connectionWithRequest(URLRequest(NewsroomFixture::URL("m.vela.test", "/")), delegate);
    ASSERT_TRUE(RunLoop::main().runUntilIdle(20));
    EXPECT_EQ(delegate->events, (Events{"response", "data", "finished"}));
}

TEST_F(URLConnectionTest, ADelegateThatWentAwayHearsNothingAndNothingBreaks) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto connection = URLConnection::connectionWithRequest(URLRequest(NewsroomFixture::URL("m.vela.test", "/")),
                                                           delegate);
    std::weak_ptr<RecordingDelegate> gone = delegate;
    // Only a weak reference stays behind. The connection must finish loading without calling back
    // into the destroyed delegate.
    delegate.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(RunLoop::main().runUntilIdle(20));
    EXPECT_FALSE(connection->isLoading());
}

TEST_F(URLConnectionTest, ManyConnectionsAtOnceEachGetTheirOwnDocument) {
    struct Load {
        std::string host;
        std::string path;
        // The default member initializer gives each Load its own delegate.
        std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    };
    std::vector<Load> loads;
    // 150 connections at once, spread in turn over three hosts. Each delegate must receive exactly
    // its own document, with no bytes crossing between connections.
    for (int i = 0; i < 150; ++i) {
        loads.push_back(i % 3 == 0   ? Load{"m.vela.test", article}
                        : i % 3 == 1 ? Load{"www.vela.test", "/rss/nyheter.xml"}
                                     : Load{"static.vela.test", "/images/thumb.jpg"});
        URLConnection::connectionWithRequest(URLRequest(NewsroomFixture::URL(loads.back().host, loads.back().path)),
                                             loads.back().delegate);
    }
    ASSERT_TRUE(RunLoop::main().runUntilIdle(60));
    for (const auto& load : loads) {
        ASSERT_EQ(load.delegate->events, (Events{"response", "data", "finished"})) << load.host << load.path;
        EXPECT_EQ(text(load.delegate->data), shippedDocument(load.host, load.path)) << load.host << load.path;
    }
}

// ---- failures

struct FailureCase {
    const char* name;
    // prepare sets up the server or host map and returns the address to load; timeout goes to the
    // request; expected is the error code the load must end with.
    std::function<std::string(NewsroomFixture&)> prepare;  // answers the address to load
    double timeout;
    URLError::Code expected;
};

// Each case runs under both the synchronous and the asynchronous test, each with a fresh fixture.
class URLConnectionFailureTest : public URLConnectionTest, public ::testing::WithParamInterface<FailureCase> {};

const FailureCase failureCases[] = {
    {"RefusedConnection", [](NewsroomFixture&) { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/"; }, 10,
     URLError::CannotConnectToHost},
    {"MappedHostWithNobodyListening",
     [](NewsroomFixture&) {
         // The host name is known but mapped to a closed port, so nothing answers there.
         HostMap::setCurrent(HostMap({"m.vela.test"}, "127.0.0.1", closedPort()));
         return NewsroomFixture::URL("m.vela.test", "/");
     },
     10, URLError::CannotConnectToHost},
    {"UnmappedHost", [](NewsroomFixture&) { return std::string("http://www.example.com/"); }, 10,
     URLError::CannotFindHost},
    {"TimeOut",
     [](NewsroomFixture& server) {
         server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::held());
         return NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml");
     },
     0.3, URLError::TimedOut},
    {"ServerHangsUp",
     [](NewsroomFixture& server) {
         server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::down());
         return NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml");
     },
     10, URLError::NetworkConnectionLost},
    {"BodyCutOff",
     [](NewsroomFixture& server) {
         server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::cutOff());
         return NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml");
     },
     10, URLError::NetworkConnectionLost},
    {"EndlessBody",
     [](NewsroomFixture& server) {
         server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::endless());
         return NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml");
     },
     10, URLError::NetworkConnectionLost},
    {"NotAnAddress", [](NewsroomFixture&) { return std::string("not an address"); }, 10, URLError::BadURL},
    {"EmptyAddress", [](NewsroomFixture&) { return std::string(); }, 10, URLError::BadURL},
    {"OtherScheme", [](NewsroomFixture&) { return std::string("ftp://m.vela.test/file"); }, 10,
     URLError::UnsupportedURL},
};

// The case name becomes the test name's suffix. gtest accepts it because each name is letters
// only.
INSTANTIATE_TEST_SUITE_P(Failures, URLConnectionFailureTest, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(URLConnectionFailureTest, SynchronousSendReportsTheError) {
    URLRequest request(GetParam().prepare(server), GetParam().timeout);
    auto result = URLConnection::sendSynchronousRequest(request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), GetParam().expected) << result.error->localizedDescription();
    // failingURL repeats the request's URL, even when that URL is empty or malformed.
    EXPECT_EQ(result.error->failingURL(), request.URL());
    EXPECT_FALSE(result.response);
    EXPECT_TRUE(result.data.empty());
}

TEST_P(URLConnectionFailureTest, AsynchronousConnectionFailsOnce) {
    auto delegate = load(URLRequest(GetParam().prepare(server), GetParam().timeout));
    ASSERT_FALSE(delegate->events.empty());
    EXPECT_EQ(delegate->events.back(), "failed");
    // Exactly one "failed" event and no "finished", whatever events came before.
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "failed"), 1);
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "finished"), 0);
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code(), GetParam().expected);
}

TEST_F(URLConnectionTest, AnUnmappedHostNeverLeavesTheProcess) {
    auto result = URLConnection::sendSynchronousRequest(URLRequest("http://vela.no/"));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), URLError::CannotFindHost);
    // The fixture's server records no request at all.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(URLConnectionTest, ACutOffBodyShowsTheDeclaredLengthThenFails) {
    server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::cutOff());
    auto delegate = load(URLRequest(NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml")));
    EXPECT_EQ(delegate->events, (Events{"response", "data", "failed"}));
    ASSERT_TRUE(delegate->response);
    // The response declares more bytes than arrived before the cut, and the load then fails.
    EXPECT_GT(delegate->response->expectedContentLength(), static_cast<std::int64_t>(delegate->data.size()));
    EXPECT_EQ(delegate->error->code(), URLError::NetworkConnectionLost);
}

// ---- how long an answer may be

struct LengthCase {
    const char* what;
    const char* path;  // its extension sets the "Content-Type"
    std::size_t length;
    bool fits;
};

// Each kind of answer has its own limit, by its "Content-Type"; an answer
// that declares more is refused before its body is read.
TEST_F(URLConnectionTest, AnAnswerLongerThanItsKindAllowsFailsAndDeliversNone) {
    // A feed as long as a too-long picture still fits, because feeds have a larger limit; a stream
    // passes even past the document limit.
    const LengthCase cases[] = {
        {"a picture at its limit", "/p.jpg", FetchLimits::pictureBytes, true},
        {"a picture one byte past it", "/p.jpg", FetchLimits::pictureBytes + 1, false},
        {"a feed as long, under the feeds' limit", "/f.rss", FetchLimits::pictureBytes + 1, true},
        {"a page past its limit", "/p.html", FetchLimits::pageBytes + 1, false},
        {"a document past its limit", "/d.json", FetchLimits::documentBytes + 1, false},
        {"a stream, played and never kept", "/s.mp4", FetchLimits::documentBytes + 1, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        // The body is exactly length bytes, so the declared Content-Length is that number.
        server->setDocument("static.vela.test", example.path, std::string(example.length, 'v'));
        URLRequest request(NewsroomFixture::URL("static.vela.test", example.path));

        auto result = URLConnection::sendSynchronousRequest(request);
        // Both forms are checked for the same request, so each case asks the server twice.
        auto delegate = load(request);
        if (example.fits) {
            EXPECT_FALSE(result.error);
            EXPECT_EQ(result.data.size(), example.length);
            EXPECT_EQ(delegate->events, (Events{"response", "data", "finished"}));
            continue;
        }
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code(), URLError::NetworkConnectionLost);
        EXPECT_TRUE(result.data.empty());
        // Refused before its body is read, the answer gives the delegate only "failed" and no
        // response.
        EXPECT_EQ(delegate->events, (Events{"failed"}));
        EXPECT_TRUE(delegate->data.empty());
    }
}

// Without a declared length the bytes are counted: an endless picture stops
// at the pictures' limit, not the feeds'.
TEST_F(URLConnectionTest, AnEndlessAnswerStopsAtTheLimitOfItsKind) {
    // The endless fault keeps sending past this 64 KiB body with no declared length, so the client
    // has to count bytes itself.
    server->setDocument("static.vela.test", "/endless.jpg", std::string(64 * 1024, 'p'));
    server->setFault({"static.vela.test", "/endless.jpg"}, newsroom::Fault::endless());
    auto delegate = load(URLRequest(NewsroomFixture::URL("static.vela.test", "/endless.jpg")));
    EXPECT_EQ(delegate->events, (Events{"response", "data", "failed"}));
    EXPECT_LE(delegate->data.size(), FetchLimits::pictureBytes);
    // The data is at most the picture limit and more than half of it, so the load stopped at the
    // picture limit and not earlier.
    EXPECT_GT(delegate->data.size(), FetchLimits::pictureBytes / 2);
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code(), URLError::NetworkConnectionLost);
}

TEST_F(URLConnectionTest, ErrorStatusesAreAnswersWithTheirBodies) {
    // The fault makes the feed answer 500, and the missing path answers 404.
    server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::serverError());
    for (const auto& [path, status] :
         std::vector<std::pair<std::string, int>>{{"/rss/nyheter.xml", 500}, {"/rss/missing.xml", 404}}) {
        SCOPED_TRACE(path);
        auto result = URLConnection::sendSynchronousRequest(URLRequest(NewsroomFixture::URL("www.vela.test", path)));
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.response->statusCode(), status);
        // Each error body carries its status number, and the client delivers that body as an
        // ordinary answer.
        EXPECT_NE(text(result.data).find(std::to_string(status)), std::string::npos);

        auto delegate = load(URLRequest(NewsroomFixture::URL("www.vela.test", path)));
        EXPECT_EQ(delegate->events, (Events{"response", "data", "finished"}));
        EXPECT_EQ(delegate->response->statusCode(), status);
        // The asynchronous body equals the synchronous one for the same path.
        EXPECT_EQ(delegate->data, result.data);
    }
}

// ---- cancelling

TEST_F(URLConnectionTest, ACancelledConnectionDeliversNothing) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto connection = URLConnection::connectionWithRequest(URLRequest(NewsroomFixture::URL("m.vela.test", article)),
                                                           delegate);
    connection->cancel();
    // cancel drops the outstanding activity at once, before the loop runs again.
    EXPECT_EQ(RunLoop::main().outstandingActivities(), 0);
    EXPECT_FALSE(connection->isLoading());
    // A second load of the same document: when it is done, the cancelled one
    // would have reported too.
    auto witness = load(URLRequest(NewsroomFixture::URL("m.vela.test", article)));
    EXPECT_EQ(witness->events, (Events{"response", "data", "finished"}));
    // The cancelled delegate stays empty even after an identical load has completed.
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(URLConnectionTest, CancellingFromAnEventStopsEveryLaterEvent) {
    // A 4 MiB body is still in transit when the response arrives, so the data and finished events
    // that would follow are the ones the cancel must stop.
    server->setDocument("static.vela.test", "/big.bin", std::string(4 * 1024 * 1024, 'v'));
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->whenResponseArrives = [](const std::shared_ptr<URLConnection>& connection) { connection->cancel(); };
    load(URLRequest(NewsroomFixture::URL("static.vela.test", "/big.bin")), delegate);
    EXPECT_EQ(delegate->events, (Events{"response"}));
}

TEST_F(URLConnectionTest, CancellingAConnectionThatWaitsForASlowServer) {
    server->setFault({"www.vela.test", "/rss/nyheter.xml"}, newsroom::Fault::held());
    auto delegate = std::make_shared<RecordingDelegate>();
    auto connection = URLConnection::connectionWithRequest(
        URLRequest(NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml")), delegate);
    // The loop runs until the server has seen the request, so the cancel hits a connection already
    // waiting for an answer.
    RunLoop::main().runUntil([&] { return !server->requests().empty(); }, 10);
    connection->cancel();
    // The server still holds the answer, yet the loop goes idle; the cancel released the
    // connection's activity.
    EXPECT_TRUE(RunLoop::main().runUntilIdle(30)) << "nothing is outstanding after a cancel";
    EXPECT_TRUE(delegate->events.empty());
}

// Every deployment host goes to one address: the hosts still each have their
// own connections, so answers held on one host hold up no other.
TEST_F(URLConnectionTest, HeldAnswersOnOneHostDoNotHoldUpAnotherHostAtTheSameAddress) {
    // The pattern holds every path below /nyheter/ on the static host.
    server->setFault({"static.vela.test", "/nyheter/*"}, newsroom::Fault::held());
    std::vector<std::shared_ptr<RecordingDelegate>> held;
    for (int i = 0; i < 12; ++i) {
        held.push_back(std::make_shared<RecordingDelegate>());
        // A timeout of 600 keeps the held requests from timing out while the test runs.
        URLConnection::connectionWithRequest(
            URLRequest(NewsroomFixture::URL("static.vela.test", "/nyheter/" + std::to_string(i) + ".jpg"), 600),
            held.back());
    }
    auto other = std::make_shared<RecordingDelegate>();
    URLConnection::connectionWithRequest(URLRequest(NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml")), other);
    // The loop runs until the other host's load finishes, while all twelve static-host loads are
    // still held.
    RunLoop::main().runUntil([&] { return !other->events.empty() && other->events.back() == "finished"; }, 30);
    EXPECT_EQ(other->events, (Events{"response", "data", "finished"}));
    for (const auto& waiting : held) {
        EXPECT_TRUE(waiting->events.empty()) << "still held";
    }
    // Clearing the faults releases the held answers, and the loop then runs until all twelve are
    // done.
    server->clearFaults();
    ASSERT_TRUE(RunLoop::main().runUntilIdle(30));
    for (const auto& waiting : held) {
        EXPECT_EQ(waiting->events.back(), "finished") << "each went through once its turn came";
    }
}

// ---- redirects

TEST_F(URLConnectionTest, ARedirectIsShownToTheDelegateAndFollowed) {
    redirect("/old", "http://m.vela.test" + article);
    auto delegate = load(URLRequest(NewsroomFixture::URL("m.vela.test", "/old")));
    EXPECT_EQ(delegate->events, (Events{"redirect", "response", "data", "finished"}));
    ASSERT_EQ(delegate->redirects.size(), 1u);
    EXPECT_EQ(delegate->redirects[0].first.URL(), "http://m.vela.test" + article);
    // Each record pairs the proposed next request with the 302 answer that caused it.
    EXPECT_EQ(delegate->redirects[0].second.statusCode(), 302);
    EXPECT_EQ(delegate->response->URL(), "http://m.vela.test" + article);
    EXPECT_EQ(text(delegate->data), shippedDocument("m.vela.test", article));
}

TEST_F(URLConnectionTest, ARefusedRedirectDeliversTheRedirectAnswer) {
    redirect("/old", "http://m.vela.test" + article);
    auto delegate = std::make_shared<RecordingDelegate>();
    // Refusing the redirect makes the 3xx answer itself, body "moved", the delivered response.
    delegate->redirectPolicy = [](const URLRequest&) { return std::nullopt; };
    load(URLRequest(NewsroomFixture::URL("m.vela.test", "/old")), delegate);
    EXPECT_EQ(delegate->events, (Events{"redirect", "response", "data", "finished"}));
    EXPECT_EQ(delegate->response->statusCode(), 302);
    EXPECT_EQ(text(delegate->data), "moved");
    EXPECT_TRUE(server->requestsFor("m.vela.test", article).empty()) << "the redirect was not followed";
}

TEST_F(URLConnectionTest, TheDelegateMayLoadSomethingElseInstead) {
    redirect("/old", "http://m.vela.test" + article);
    auto delegate = std::make_shared<RecordingDelegate>();
    // The delegate swaps in a different URL, so the redirect's own target is never requested.
    delegate->redirectPolicy = [](const URLRequest& request) {
        URLRequest other = request;
        other.setURL(NewsroomFixture::URL("www.vela.test", "/rss/nyheter.xml"));
        return std::optional<URLRequest>(other);
    };
    load(URLRequest(NewsroomFixture::URL("m.vela.test", "/old")), delegate);
    EXPECT_EQ(text(delegate->data), shippedDocument("www.vela.test", "/rss/nyheter.xml"));
    EXPECT_TRUE(server->requestsFor("m.vela.test", article).empty());
}

TEST_F(URLConnectionTest, RedirectsToAnUnmappedHostFail) {
    redirect("/away", "http://www.example.com/");
    auto delegate = load(URLRequest(NewsroomFixture::URL("m.vela.test", "/away")));
    // The redirect is offered first, then the load fails, because the new host is outside the map.
    EXPECT_EQ(delegate->events, (Events{"redirect", "failed"}));
    EXPECT_EQ(delegate->error->code(), URLError::CannotFindHost);
    auto result = URLConnection::sendSynchronousRequest(URLRequest(NewsroomFixture::URL("m.vela.test", "/away")));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), URLError::CannotFindHost);
}

TEST_F(URLConnectionTest, RedirectLoopsEnd) {
    // The path redirects to itself, so the client gives up with HTTPTooManyRedirects.
    redirect("/loop", "http://m.vela.test/loop");
    auto result = URLConnection::sendSynchronousRequest(URLRequest(NewsroomFixture::URL("m.vela.test", "/loop")));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), URLError::HTTPTooManyRedirects);
    auto delegate = load(URLRequest(NewsroomFixture::URL("m.vela.test", "/loop")));
    EXPECT_EQ(delegate->events.back(), "failed");
    EXPECT_EQ(delegate->error->code(), URLError::HTTPTooManyRedirects);
}

TEST_F(URLConnectionTest, SynchronousSendFollowsRedirectsAndA303TurnsAPostIntoAGet) {
    // A 303 answer to a POST is followed with a GET.
    redirect("/form", "http://m.vela.test" + article, 303);
    URLRequest request(NewsroomFixture::URL("m.vela.test", "/form"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(bytes("a=1"));
    auto result = URLConnection::sendSynchronousRequest(request);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->URL(), "http://m.vela.test" + article);
    EXPECT_EQ(text(result.data), shippedDocument("m.vela.test", article));
    auto followed = server->requestsFor("m.vela.test", article);
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].method, "GET");
}

// ---- bodies

std::string multipartBody(const std::string& boundary, const std::string& name, const std::string& picture) {
    // Each part opens with "--" and the boundary, then its headers, a blank line and its content.
    // The closing boundary ends with an extra "--".
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" + name + "\r\n" + "--" +
           boundary +
           "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"tip.jpg\"\r\n"
           "Content-Type: image/jpeg\r\n\r\n" +
           picture + "\r\n--" + boundary + "--\r\n";
}

// A fixed recurrence from a fixed seed gives the same bytes on every run, including zeros and
// line-break bytes.
std::string binaryNoise(size_t length) {
    std::string noise(length, '\0');
    unsigned state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        // Each byte takes bits 16 to 23 of the state.
        byte = static_cast<char>(state >> 16);
    }
    return noise;
}

TEST_F(URLConnectionTest, AMultipartPostOfSeveralMegabytesArrivesWhole) {
    auto received = std::make_shared<std::vector<newsroom::Request>>();
    server->handle("POST", {"api.vela.test", "/tips"}, [received](const newsroom::Request& request) {
        received->push_back(request);  // the handler runs once, before the client has its answer
        return newsroom::Response::withBody("thanks", "text/plain");
    });
    // mapHost sends api.vela.test to the fixture; without it, the host would fail as outside the
    // map.
    server.mapHost("api.vela.test");
    const std::string boundary = "0xKhTmLbOuNdArY";
    // Just over three megabytes of binary bytes, an odd length.
    const std::string picture = binaryNoise(3 * 1024 * 1024 + 17);
    const std::string body = multipartBody(boundary, "Kari Nordmann", picture);
    URLRequest request(NewsroomFixture::URL("api.vela.test", "/tips"));
    request.setHTTPMethod("POST");
    request.setValue("multipart/form-data; boundary=" + boundary, "Content-Type");
    request.setHTTPBody(bytes(body));

    auto delegate = load(request);
    ASSERT_EQ(delegate->events, (Events{"response", "data", "finished"}));
    EXPECT_EQ(text(delegate->data), "thanks");
    ASSERT_EQ(received->size(), 1u);
    const newsroom::Request& tip = received->front();
    // The server received exactly as many body bytes as were sent.
    EXPECT_EQ(tip.bodySize, body.size());
    ASSERT_NE(tip.part("name"), nullptr);
    EXPECT_EQ(tip.part("name")->content, "Kari Nordmann");
    ASSERT_NE(tip.part("image"), nullptr);
    EXPECT_EQ(tip.part("image")->filename, "tip.jpg");
    EXPECT_EQ(tip.part("image")->contentType, "image/jpeg");
    // A plain == inside EXPECT_TRUE keeps gtest from printing megabytes of bytes when they differ.
    EXPECT_TRUE(tip.part("image")->bytes() == picture) << "the picture arrived changed";

    auto result = URLConnection::sendSynchronousRequest(request);
    ASSERT_FALSE(result.error);
    // A synchronous send of the same request reaches the handler a second time.
    ASSERT_EQ(received->size(), 2u);
    EXPECT_TRUE(received->back().part("image")->bytes() == picture);
}

TEST_F(URLConnectionTest, RequestHeadersAndMethodsReachTheServer) {
    server->handle("*", {"api.vela.test", "/echo"}, [](const newsroom::Request& request) {
        // The echo answer is the method, the X-WSSE header and the body, separated by spaces.
        return newsroom::Response::withBody(request.method + " " + request.headers.value("X-WSSE") + " " + request.body,
                                            "text/plain");
    });
    server.mapHost("api.vela.test");
    for (const std::string method : {"GET", "POST", "PUT", "DELETE"}) {
        URLRequest request(NewsroomFixture::URL("api.vela.test", "/echo"));
        request.setHTTPMethod(method);
        request.setValue("UsernameToken Username=\"vela\"", "X-WSSE");
        // Only POST and PUT carry a body, so GET and DELETE echo an empty body after the final
        // space.
        if (method == "POST" || method == "PUT") {
            request.setHTTPBody(bytes("body"));
        }
        auto result = URLConnection::sendSynchronousRequest(request);
        ASSERT_FALSE(result.error) << method;
        std::string expectedBody = method == "POST" || method == "PUT" ? "body" : "";
        EXPECT_EQ(text(result.data), method + " UsernameToken Username=\"vela\" " + expectedBody);
    }
}

}  // namespace
