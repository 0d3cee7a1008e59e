/*
 * Drives a GANTracker against the analytics collector of a local newsroom while the clock stands
 * still, checking that hits are stored at once, sent each dispatch period in the order tracked,
 * kept across failures and restarts, and refused with a coded error when they cannot be taken.
 * Each test relies on the fixture: a temporary home for the store file, a newsroom serving the
 * collector, and a TestEnvironment frozen at launchTime, so time moves only through
 * Clock::advance. start() begins tracking with a period and an account, track() stores a page view
 * and expects it to succeed, and wait() moves the clock and then runs the loop until the dispatch
 * that started has settled.
 */
#include "tracker/GANTracker.h"

#include <gtest/gtest.h>

#include "newsroom/src/AnalyticsCollector.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using namespace platform;
using newsroom::AnalyticsCollector;
using newsroom::Fault;

namespace {

const Date launchTime(1346752800.25);  // 2012-09-04 10:00:00.25 UTC
// The route that faults are set on; it names the same host and path that requestsFor counts, so a
// fault here affects every hit the tracker sends.
const newsroom::Route collectRoute{AnalyticsCollector::hostName, AnalyticsCollector::collectPath};

// Keeps each completion as a (sent, failed) pair, in the order heard, so a test can compare the
// whole list and see both the counts and that an empty period made no call.
struct RecordingDelegate : GANTrackerDelegate {
    std::vector<std::pair<int, int>> dispatches;  // sent, failed
    void trackerDispatchDidComplete(GANTracker&, int eventsDispatched, int eventsFailedDispatch) override {
        dispatches.emplace_back(eventsDispatched, eventsFailedDispatch);
    }
};

// Members are destroyed in reverse order, so the tracker and delegate go first, then the
// environment, then the newsroom, then the home the store file lives in.
class GANTrackerTest : public ::testing::Test {
protected:
    TemporaryHome home;
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    TestEnvironment environment{
        launchTime.timeIntervalSince1970()};  // after the newsroom: it ends while the newsroom is there
    // Made by make_shared because start() and dispatch() bind to weak_from_this(), which is empty
    // for an object not owned by a shared_ptr.
    std::shared_ptr<GANTracker> tracker = std::make_shared<GANTracker>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    // TearDown runs before any member is destroyed, so stopping here cancels the timer and any
    // dispatch while the newsroom still answers, and the loop then drains what the stop left
    // posted.
    void TearDown() override {
        tracker->stopTracker();
        EXPECT_TRUE(RunLoop::main().runUntilIdle(10));
    }

    AnalyticsCollector& collector() { return *server.services().analytics; }

    // The default period of 10 matches the wait(10) that the tests use to reach exactly one
    // period.
    void start(double period = 10, const std::string& account = "UA-TEST-1") {
        tracker->startTrackerWithAccountID(account, period, delegate);
    }
    // Lets the clock run on and the loop settle what that started.
    void wait(double seconds) {
        // Timers fire only when the clock is moved, so the clock goes first; the loop then runs
        // the dispatch the timer started, with all of its requests, before the call returns.
        Clock::advance(seconds);
        ASSERT_TRUE(RunLoop::main().runUntilIdle(20));
    }
    void track(const std::string& path) {
        GANTrackerError error;
        // The error's description is printed only when the call fails, so a failing test shows why
        // the hit was refused.
        EXPECT_TRUE(tracker->trackPageview(path, &error)) << path << ": " << error.description();
    }
};

TEST_F(GANTrackerTest, PageviewsAndTheFirstLaunchEventReachTheCollectorEveryDispatchPeriod) {
    start();
    GANTrackerError error;
    ASSERT_TRUE(tracker->trackEvent("Applikasjon", "First_launch", "", -1, &error)) << error.description();
    track("/splash");
    // The second page view is tracked one second after the first two hits, so its stored time is
    // launchTime + 1, which hits[2] checks below.
    Clock::advance(1);
    track("/splash/Video/Nyheter%20i%20dag");

    // After this the clock stands at launchTime + 9.9, short of the 10 second period that started
    // at launchTime, so the timer has not fired yet.
    wait(8.9);
    EXPECT_TRUE(collector().hits().empty()) << "nothing goes out before the period is over";
    EXPECT_EQ(tracker->pendingHitCount(), 3);

    // This reaches launchTime + 10 exactly; the hits arrive in the order tracked: the event first,
    // then the two page views.
    wait(0.1);
    auto hits = collector().hits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_TRUE(hits[0].isEvent());
    EXPECT_EQ(hits[0].category, "Applikasjon");
    EXPECT_EQ(hits[0].action, "First_launch");
    EXPECT_EQ(hits[0].label, "");
    EXPECT_EQ(hits[0].value, -1);
    // The event was tracked before any advance, so its time is the frozen launch time itself.
    EXPECT_DOUBLE_EQ(hits[0].time, launchTime.timeIntervalSince1970());
    EXPECT_EQ(collector().pageviewPaths(), (std::vector<std::string>{"/splash", "/splash/Video/Nyheter%20i%20dag"}))
        << "a path the caller escaped arrives as it was given";
    EXPECT_DOUBLE_EQ(hits[2].time, launchTime.timeIntervalSince1970() + 1) << "the time it was tracked, not sent";
    for (const auto& hit : hits) {
        EXPECT_EQ(hit.account, "UA-TEST-1");
        EXPECT_FALSE(hit.hitId.empty());
    }
    EXPECT_NE(hits[0].hitId, hits[1].hitId);
    EXPECT_EQ(delegate->dispatches, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(tracker->pendingHitCount(), 0);

    // In the second period the store is empty, so dispatch() returns false before making any
    // request, and the delegate hears nothing.
    wait(10);
    EXPECT_EQ(server->requestsFor(AnalyticsCollector::hostName, AnalyticsCollector::collectPath).size(), 3u)
        << "a hit that arrived is not sent again";
    EXPECT_EQ(delegate->dispatches.size(), 1u) << "an empty period dispatches nothing";
}

// The paths hold spaces, query characters, percent sequences and non-ASCII text; TrackerHit
// escapes every byte that is not unreserved, so the collector decodes each one back to exactly the
// string tracked.
TEST_F(GANTrackerTest, AnyTextInAPathOrEventArrivesUnchanged) {
    const std::vector<std::string> paths = {
        "/splash/Video/id/123 - Ferja er innstilt",
        "/webview/m.vela.test/nyheter?wf=iphoneApp&x=1#top",
        "/splash/a+b=c;d",
        "/splash/Sj%C3%B8%2Fsp%C3%B8rsm%C3%A5l",
        "/splash/ærlig talt – «sitat»",
    };
    start();
    for (const auto& path : paths) {
        track(path);
    }
    // 2147483647 is the largest int, checking that the value round-trips whole; the error pointer
    // is left out here.
    ASSERT_TRUE(tracker->trackEvent("facebook_sent", "", "a&b=c", 2147483647));
    wait(10);
    EXPECT_EQ(collector().pageviewPaths(), paths);
    ASSERT_EQ(collector().events().size(), 1u);
    EXPECT_EQ(collector().events()[0].category, "facebook_sent");
    EXPECT_EQ(collector().events()[0].action, "");
    EXPECT_EQ(collector().events()[0].label, "a&b=c");
    EXPECT_EQ(collector().events()[0].value, 2147483647);
}

TEST_F(GANTrackerTest, HitsMadeWhileTheCollectorIsDownArriveAfterItIsBack) {
    // Neither fault is a success or a refusal, so in both cases the round ends at the first hit
    // and both hits are kept.
    for (const Fault& fault : {Fault::down(), Fault::serverError()}) {
        SCOPED_TRACE(fault.name());
        // Clearing the collector, the request log and the delegate's record lets the second fault
        // be judged only by what it caused.
        collector().clear();
        server->clearRequests();
        delegate->dispatches.clear();
        start();
        server->setFault(collectRoute, fault);
        track("/splash");
        track("/splash/Video");

        wait(10);
        EXPECT_TRUE(collector().hits().empty()) << "a refused hit is not collected";
        EXPECT_EQ(server->requestsFor(AnalyticsCollector::hostName, AnalyticsCollector::collectPath).size(), 1u)
            << "the round ends at the first failure instead of trying every hit";
        // Zero sent and two failed: the first failure adds every hit from the current one on, 2 -
        // 0 = 2, to the failed count.
        EXPECT_EQ(delegate->dispatches, (std::vector<std::pair<int, int>>{{0, 2}}));
        EXPECT_EQ(tracker->pendingHitCount(), 2) << "failed hits stay for the next period";

        server->clearFaults();
        track("/splash/Live");
        wait(10);
        // The two kept hits are the oldest in the store, so they go out before /splash/Live in the
        // same round.
        EXPECT_EQ(collector().pageviewPaths(), (std::vector<std::string>{"/splash", "/splash/Video", "/splash/Live"}))
            << "each hit once, in the order tracked";
        EXPECT_EQ(delegate->dispatches.back(), (std::pair<int, int>{3, 0}));
        EXPECT_EQ(tracker->pendingHitCount(), 0);
        // Stopping here lets the next pass start over; the store file stays in the home, empty now
        // that every hit was sent.
        tracker->stopTracker();
    }
}

TEST_F(GANTrackerTest, HitsWaitWhileNoNewsroomListensAtAll) {
    start();
    // The port is saved so that the newsroom can come back where the host map already points.
    int port = server.port();
    server->stop();
    track("/splash");
    wait(10);
    // With nothing listening the connection fails, which counts as a failure that ends the round,
    // not as a refusal, so the hit is kept.
    EXPECT_EQ(delegate->dispatches, (std::vector<std::pair<int, int>>{{0, 1}}));

    ASSERT_TRUE(server->start(port)) << "the same port again, where the host map points";
    wait(10);
    EXPECT_EQ(collector().pageviewPaths(), std::vector<std::string>{"/splash"});
}

TEST_F(GANTrackerTest, HitsSurviveARestartAndKeepTheirAccountAndTime) {
    start(10, "UA-FIRST");
    track("/splash");
    ASSERT_TRUE(tracker->trackEvent("Applikasjon", "First_launch", "", -1));
    // The fixture held the only reference, so this destroys the tracker; its destructor stops it
    // and the stored hits stay in the file.
    tracker.reset();  // the application stops before the period is over

    // An hour passes with no tracker and no timer, so nothing is sent; the new hit's time lies
    // well after the old ones.
    Clock::advance(3600);
    tracker = std::make_shared<GANTracker>();
    start(10, "UA-SECOND");
    // The new tracker opens the same store file in the same home and finds both hits that were
    // kept.
    EXPECT_EQ(tracker->pendingHitCount(), 2);
    track("/splash/Live");
    wait(10);

    auto hits = collector().hits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].path, "/splash");
    // Each hit carries the account it was tracked under, so hits kept from before the restart
    // still report to the first account.
    EXPECT_EQ(hits[0].account, "UA-FIRST");
    EXPECT_DOUBLE_EQ(hits[0].time, launchTime.timeIntervalSince1970());
    EXPECT_EQ(hits[1].category, "Applikasjon");
    EXPECT_EQ(hits[2].path, "/splash/Live");
    EXPECT_EQ(hits[2].account, "UA-SECOND");
    EXPECT_NE(hits[0].hitId, hits[2].hitId);
}

TEST_F(GANTrackerTest, RefusesHitsItCannotTakeAndSaysWhy) {
    // Only the page views stored are told to the event listener.
    std::vector<std::string> told;
    // The listener sees what EventRecorder records; trackPageview records only after the hit has
    // been stored.
    platform::EventRecorder::setListener(
        [&](const std::string& kind, const std::string& detail) { told.push_back(kind + " " + detail); });
    struct Case {
        std::string name;
        std::function<bool(GANTracker&, GANTrackerError*)> call;
        GANTrackerError::Code code;
    };
    auto pageview = [](std::string path) {
        return [path](GANTracker& tracker, GANTrackerError* error) { return tracker.trackPageview(path, error); };
    };
    auto event = [](std::string category) {
        return [category](GANTracker& tracker, GANTrackerError* error) {
            return tracker.trackEvent(category, "a", "", 1, error);
        };
    };

    // Before any start _started is false, so store() refuses both kinds of hit with NotStarted.
    for (const Case& before : {Case{"page view before start", pageview("/splash"), GANTrackerError::NotStarted},
                               Case{"event before start", event("Applikasjon"), GANTrackerError::NotStarted}}) {
        GANTrackerError error;
        EXPECT_FALSE(before.call(*tracker, &error)) << before.name;
        EXPECT_EQ(error.code(), before.code) << before.name;
    }

    // An empty account makes start stop and return before _started is set, so the tracker stays
    // stopped.
    tracker->startTrackerWithAccountID("", 10, delegate);
    GANTrackerError error;
    EXPECT_FALSE(tracker->isStarted()) << "without an account there is nobody to report to";
    EXPECT_FALSE(tracker->trackPageview("/splash", &error));
    EXPECT_EQ(error.code(), GANTrackerError::NotStarted);
    EXPECT_EQ(error.description(), "Error Domain=GANTrackerError Code=1 \"The tracker has not been started.\"");

    start();
    // The empty path and the empty category are checked before store() is reached, so both get
    // InvalidInput.
    for (const Case& bad : {Case{"empty path", pageview(""), GANTrackerError::InvalidInput},
                            Case{"empty category", event(""), GANTrackerError::InvalidInput}}) {
        GANTrackerError error;
        EXPECT_FALSE(bad.call(*tracker, &error)) << bad.name;
        EXPECT_EQ(error.code(), bad.code) << bad.name;
        EXPECT_FALSE(error.localizedDescription().empty()) << bad.name;
    }
    // fail() writes nothing when no error is passed, so the call still works and returns true.
    EXPECT_TRUE(tracker->trackPageview("/splash", nullptr)) << "the error may be left out";

    tracker->stopTracker();
    // stopTracker clears _started, so a hit after a stop is refused just as one before any start.
    EXPECT_FALSE(tracker->trackPageview("/splash", &error));
    EXPECT_EQ(error.code(), GANTrackerError::NotStarted);

    // Stopping dropped the open store, so pendingHitCount reads 0 until the tracker is started
    // again and reopens it.
    start();
    EXPECT_EQ(tracker->pendingHitCount(), 1) << "only the one good hit was stored";
    platform::EventRecorder::setListener({});
    // Only the one page view that was stored was recorded; the refused ones never reached the
    // recorder.
    EXPECT_EQ(told, std::vector<std::string>{"page view /splash"});
}

TEST_F(GANTrackerTest, AFullStoreRefusesNewHitsAndKeepsTheOldOnes) {
    start();
    // With a limit of 2 and two hits stored, count() >= 2 holds, so the third hit is refused.
    tracker->setMaximumStoredHits(2);
    track("/splash/1");
    track("/splash/2");
    GANTrackerError error;
    EXPECT_FALSE(tracker->trackPageview("/splash/3", &error));
    EXPECT_EQ(error.code(), GANTrackerError::StoreFull);

    wait(10);
    EXPECT_EQ(collector().pageviewPaths(), (std::vector<std::string>{"/splash/1", "/splash/2"}));
    // Sending removed both hits, bringing count() to 0, so the same page view now fits.
    EXPECT_TRUE(tracker->trackPageview("/splash/3", &error)) << "room again once they were sent";
}

TEST_F(GANTrackerTest, ManualDispatchSendsTheOldestHitsABatchAtATime) {
    // A period of 0 schedules no timer, so only direct calls to dispatch() send anything.
    start(0);
    // 120 hits at the batch size of 100 need two dispatches: the first takes 100, the second the
    // remaining 20.
    const int count = GANTracker::maximumHitsPerDispatch + 20;
    for (int number = 0; number < count; ++number) {
        track("/splash/" + std::to_string(number));
    }
    wait(3600);
    EXPECT_TRUE(collector().hits().empty()) << "no period, no automatic dispatch";

    // The first dispatch takes the 100 oldest hits, so /splash/0 is sent first.
    ASSERT_TRUE(tracker->dispatch());
    EXPECT_TRUE(tracker->isDispatching());
    // _dispatch stays set until its completion runs, so a second call meanwhile returns false.
    EXPECT_FALSE(tracker->dispatch()) << "one dispatch at a time";
    ASSERT_TRUE(RunLoop::main().runUntilIdle(30));
    EXPECT_EQ(collector().hits().size(), static_cast<size_t>(GANTracker::maximumHitsPerDispatch));
    EXPECT_EQ(collector().hits().front().path, "/splash/0");

    ASSERT_TRUE(tracker->dispatch());
    ASSERT_TRUE(RunLoop::main().runUntilIdle(30));
    EXPECT_EQ(collector().hits().size(), static_cast<size_t>(count));
    EXPECT_EQ(delegate->dispatches,
              (std::vector<std::pair<int, int>>{{GANTracker::maximumHitsPerDispatch, 0}, {20, 0}}));
    // The store is empty after the second batch, so dispatch() finds no hits and returns false.
    EXPECT_FALSE(tracker->dispatch()) << "nothing left to send";
}

TEST_F(GANTrackerTest, StoppingDuringADispatchKeepsTheUnsentHitsAndTellsNobody) {
    start();
    // The collector holds its answer, so the dispatch is surely under way when the tracker stops.
    server->setFault(collectRoute, Fault::held());
    track("/splash");
    Clock::advance(10);
    RunLoop::main().runUntil([&] { return tracker->isDispatching(); }, 30);
    ASSERT_TRUE(tracker->isDispatching());
    // Stopping cancels the dispatch, which clears its completion, so the delegate is never told;
    // the hit was never settled, so it stays stored.
    tracker->stopTracker();
    ASSERT_TRUE(RunLoop::main().runUntilIdle(10));
    EXPECT_TRUE(delegate->dispatches.empty());

    server->clearFaults();
    collector().clear();
    start();
    // After the restart the unsent hit is found in the store again.
    EXPECT_EQ(tracker->pendingHitCount(), 1);
}

TEST_F(GANTrackerTest, ADelegateThatHasGoneHearsNothing) {
    start();
    track("/splash");
    // The tracker holds the delegate only weakly, so once it is gone the lock fails and the hits
    // are still sent.
    delegate.reset();
    wait(10);
    EXPECT_EQ(collector().pageviewPaths(), std::vector<std::string>{"/splash"});
}

TEST_F(GANTrackerTest, HitsTheCollectorRefusesAreDroppedOthersKept) {
    // A collector of our own that answers every hit with one status.
    struct Case {
        int status;
        bool kept;
    };
    // 400 and 422 are refusals: each such hit is logged, removed, and the round goes on. 404, 429
    // and 503 are not: the round ends at the first hit and both hits are kept.
    for (const Case& answer : {Case{400, false}, Case{422, false}, Case{404, true}, Case{429, true}, Case{503, true}}) {
        SCOPED_TRACE(answer.status);
        newsroom::Newsroom refusing(server.contentDirectory());
        refusing.handle("GET", {"*", "*"}, [&](const newsroom::Request&) {
            return newsroom::Response::withBody("no\n", "text/plain", answer.status);
        });
        ASSERT_TRUE(refusing.start());
        HostMap previous = HostMap::current();
        // The host map now sends the analytics host to the refusing newsroom on this machine,
        // instead of the fixture's collector.
        HostMap::setCurrent(HostMap({AnalyticsCollector::hostName}, "127.0.0.1", refusing.port()));

        LogCapture log;
        delegate->dispatches.clear();
        start();
        track("/splash");
        track("/splash/Video");
        wait(10);
        EXPECT_EQ(delegate->dispatches, (std::vector<std::pair<int, int>>{{0, 2}}));
        EXPECT_EQ(tracker->pendingHitCount(), answer.kept ? 2 : 0)
            << "a refusal is final and the round goes on; anything else ends the round";
        if (!answer.kept) {
            // Two refused hits give two log lines, one for each refusal.
            ASSERT_EQ(log.lines().size(), 2u);
            EXPECT_NE(log.lines()[0].find("refused"), std::string::npos) << log.lines()[0];
        }
        tracker->stopTracker();
        // Removing the store file keeps hits kept under one status from being carried into the
        // next case.
        FileManager::removeItem(GANTracker::storePath());
        HostMap::setCurrent(previous);
    }
}

// The store path holds text that is no database; the test expects tracking to go on and the old
// contents to be kept under a new name.
TEST_F(GANTrackerTest, ADamagedStoreIsSetAsideAndTrackingGoesOn) {
    const std::string garbage = "this was never a database, but somebody may want it back";
    ASSERT_TRUE(FileManager::writeAtomically(GANTracker::storePath(), garbage));
    LogCapture log;
    start();
    track("/splash");
    wait(10);
    EXPECT_EQ(collector().pageviewPaths(), std::vector<std::string>{"/splash"});

    std::vector<std::string> aside;
    for (const auto& name : FileManager::contentsOfDirectory(Home::libraryDirectory())) {
        // rfind with position 0 matches only at the start, so this keeps the names that begin with
        // the store name followed by ".damaged-".
        if (name.rfind(std::string(GANTracker::storeName) + ".damaged-", 0) == 0) {
            aside.push_back(name);
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    auto kept = FileManager::contentsAtPath(FileManager::join(Home::libraryDirectory(), aside[0]));
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), garbage);
}

}  // namespace
