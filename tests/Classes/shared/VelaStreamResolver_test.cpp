/*
 * Tests VelaStreamResolver against the in-process newsroom. Each request is answered later on the
 * main run loop, through a RecordingReceiver that stores the address, the programme id and whether
 * the call came on the main thread. Failures of every kind must still produce a single answer with
 * an empty address and one log line. Answers go to the receiver that was set when the request was
 * made; no answer is delivered once that receiver is gone, and nothing is requested when nobody
 * can be told.
 */
#include "Classes/shared/VelaStreamResolver.h"

#include <gtest/gtest.h>

#include "Classes/shared/StreamResolverRequest.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "support/NewsroomFixture.h"
#include "support/TestEnvironment.h"

using namespace platform;
using newsroom::Fault;

namespace {

const std::string liveStream = "http://stream.vela.test/live/vela-nyheter.m3u8";
const newsroom::Route resolveRoute{"resolver.vela.test", "/resolve"};

struct Answer {
    std::string streamURL;
    int progId;
    // This records whether the answer arrived on the main thread, so the tests can require
    // delivery there.
    bool onMainThread;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    // gtest uses this to print Answers in failure messages; ", off main" appears only when
    // delivery left the main thread.
    return out << "(\"" << answer.streamURL << "\", " << answer.progId << (answer.onMainThread ? "" : ", off main")
               << ")";
}

struct RecordingReceiver : StreamReceiver {
    std::vector<Answer> answers;
    void playStreamURL(const std::string& streamURL, int progId) override {
        answers.push_back({streamURL, progId, RunLoop::main().isMainThread()});
    }
};

class VelaStreamResolverTest : public ::testing::Test {
protected:
    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    std::shared_ptr<VelaStreamResolver> resolver = std::make_shared<VelaStreamResolver>();
    std::shared_ptr<RecordingReceiver> receiver = std::make_shared<RecordingReceiver>();
    LogCapture log;

    void SetUp() override { resolver->setReceiver(receiver); }
    // Each test must leave no pending work that would still be running after the fixture is gone.
    void TearDown() override { EXPECT_TRUE(RunLoop::main().runUntilIdle(10)); }

    std::vector<Answer> resolve(int progId) {
        resolver->resolveStreamForProgId(progId);
        // An answer already recorded here would mean the receiver was called synchronously, inside
        // resolveStreamForProgId.
        EXPECT_TRUE(receiver->answers.empty()) << "the answer comes later, never during the call";
        EXPECT_TRUE(RunLoop::main().runUntilIdle(20));
        // Exchanging the vector with an empty one clears it, so each call returns only the answers
        // for its own request.
        return std::exchange(receiver->answers, {});
    }
};

TEST_F(VelaStreamResolverTest, TheLiveChannelResolvesToItsStreamOnTheMainThread) {
    EXPECT_EQ(resolve(VelaStreamResolver::liveProgId), (std::vector<Answer>{{liveStream, 82018, true}}));
    // This checks the query sent: the id travels as the progId parameter.
    EXPECT_EQ(server->requestsFor("resolver.vela.test", "/resolve").at(0).query, "progId=82018");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(VelaStreamResolverTest, ClipsAndProgrammesResolveToTheirOwnStreams) {
    EXPECT_EQ(resolve(100001), (std::vector<Answer>{{"http://stream.vela.test/klipp/100001.m3u8", 100001, true}}));
    EXPECT_EQ(resolve(200003), (std::vector<Answer>{{"http://stream.vela.test/program/200003.m3u8", 200003, true}}));
}

TEST_F(VelaStreamResolverTest, NoStreamOrNoServiceAnswersTheEmptyAddress) {
    struct Case {
        std::string name;
        int progId;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"unknown id", 999999, [] {}},
        {"id 0 (text that was no number)", 0, [] {}},
        {"negative id", -82018, [] {}},
        {"service down", 82018, [&] { server->setFault(resolveRoute, Fault::down()); }},
        {"service error", 82018, [&] { server->setFault(resolveRoute, Fault::serverError()); }},
        {"garbage", 82018, [&] { server->setFault(resolveRoute, Fault::garbage()); }},
        {"cut off", 82018, [&] { server->setFault(resolveRoute, Fault::cutOff()); }},
        {"no newsroom", 82018, [&] { server->stop(); }},
    };
    // For each case the service is broken, the log is cleared, and one request is made. The answer
    // must echo the id with an empty address, and the single log line must begin with the id's
    // message. rfind at position 0 is a prefix test.
    for (const Case& failure : cases) {
        failure.breakIt();
        log.clear();
        EXPECT_EQ(resolve(failure.progId), (std::vector<Answer>{{"", failure.progId, true}})) << failure.name;
        ASSERT_EQ(log.lines().size(), 1u) << failure.name;
        EXPECT_EQ(log.lines()[0].rfind("VelaStreamResolver: no stream for " + std::to_string(failure.progId), 0), 0u)
            << log.lines()[0];
        // Clearing the faults keeps one case's fault from reaching the next case.
        server->clearFaults();
    }
}

TEST_F(VelaStreamResolverTest, EachAnswerGoesToTheReceiverNamedWhenAsking) {
    auto statistics = std::make_shared<RecordingReceiver>();
    resolver->resolveStreamForProgId(82018);
    // The first request was made before this switch, so its answer still belongs to the first
    // receiver.
    resolver->setReceiver(statistics);
    resolver->resolveStreamForProgId(100002);
    resolver->resolveStreamForProgId(424242);
    ASSERT_TRUE(RunLoop::main().runUntilIdle(20));

    EXPECT_EQ(receiver->answers, (std::vector<Answer>{{liveStream, 82018, true}}));
    // The two requests to the new receiver may finish in either order, so they are sorted by id
    // before comparing; 424242 is unknown and answers empty.
    std::sort(statistics->answers.begin(), statistics->answers.end(),
              [](const Answer& a, const Answer& b) { return a.progId < b.progId; });
    EXPECT_EQ(statistics->answers,
              (std::vector<Answer>{{"http://stream.vela.test/klipp/100002.m3u8", 100002, true}, {"", 424242, true}}));
}

TEST_F(VelaStreamResolverTest, AReceiverThatHasGoneHearsNothing) {
    int answered = 0;
    struct CountingReceiver : StreamReceiver {
        int* answered;
        explicit CountingReceiver(int* count) : answered(count) {}
        void playStreamURL(const std::string&, int) override { ++*answered; }
    };
    for (int progId : {82018, 0}) {
        auto leaving = std::make_shared<CountingReceiver>(&answered);
        resolver->setReceiver(leaving);
        resolver->resolveStreamForProgId(progId);
        // The receiver is dropped before the loop runs, so the pending answer finds nobody to
        // call; this holds for the live id and for id 0.
        leaving.reset();
        ASSERT_TRUE(RunLoop::main().runUntilIdle(20));
    }
    EXPECT_EQ(answered, 0);

    resolver->resolveStreamForProgId(82018);
    // The receiver set last is now gone, so a new request must start no activity at all; this is
    // checked right away, without running the loop.
    EXPECT_EQ(RunLoop::main().outstandingActivities(), 0) << "with nobody to tell, nothing is asked";
}

TEST_F(VelaStreamResolverTest, AnOverlongAnswerIsNoAddress) {
    // Appending maximumAnswerSize spaces after a valid element makes the body longer than the
    // allowed size, even though it begins with a correct answer.
    std::string padding(StreamResolverRequest::maximumAnswerSize, ' ');
    newsroom::Newsroom other(server.contentDirectory());
    // A second newsroom answers every GET with the padded body, whatever the host and path.
    other.handle("GET", {"*", "*"}, [&](const newsroom::Request&) {
        return newsroom::Response::withBody("<stream progId=\"82018\">" + liveStream + "</stream>" + padding,
                                            "text/xml");
    });
    ASSERT_TRUE(other.start());
    HostMap previous = HostMap::current();
    // The resolver's host is mapped to this newsroom on 127.0.0.1. The earlier map is restored
    // afterwards; an EXPECT failure does not skip the restore.
    HostMap::setCurrent(HostMap({"resolver.vela.test"}, "127.0.0.1", other.port()));
    EXPECT_EQ(resolve(82018), (std::vector<Answer>{{"", 82018, true}}));
    HostMap::setCurrent(previous);
}

}  // namespace
