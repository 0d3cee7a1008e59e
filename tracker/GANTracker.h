#pragma once

#include <memory>
#include <string>

#include "tracker/GANTrackerDelegate.h"
#include "tracker/GANTrackerError.h"

namespace platform {
class Timer;
}
class TrackerDispatch;
class TrackerStore;
struct TrackerHit;

// Page views and events for the analytics service. Every hit is stored at
// once in the home ("Library/tracker.sqlite"), so nothing is lost when the
// application stops; every dispatch period the stored hits go to the
// collector on the deployment's "analytics" host, one GET each, and those that
// do not arrive stay for the next period. The delegate hears the counts after
// each dispatch.
//
// Paths are sent as given: the caller escapes them.
//
// Main thread only. The application uses sharedTracker(); tests may make
// their own with std::make_shared.
class GANTracker : public std::enable_shared_from_this<GANTracker> {
public:
    static std::shared_ptr<GANTracker> sharedTracker();

    GANTracker();
    ~GANTracker();
    GANTracker(const GANTracker&) = delete;
    GANTracker& operator=(const GANTracker&) = delete;

    // Opens the store and dispatches every `dispatchPeriod` seconds (none when
    // the period is 0 or less: then only dispatch() sends). A tracker already
    // started starts over with the new settings. The delegate is not owned.
    void startTrackerWithAccountID(const std::string& accountID, double dispatchPeriod,
                                   std::weak_ptr<GANTrackerDelegate> delegate);
    void stopTracker();

    // Store a hit for the next dispatch. False, with the reason in `error`,
    // before start, for an empty path or category, or when the hit cannot be
    // stored.
    bool trackPageview(const std::string& pageURL, GANTrackerError* error = nullptr);
    bool trackEvent(const std::string& category, const std::string& action, const std::string& label, int value,
                    GANTrackerError* error = nullptr);

    // Sends the stored hits now (up to maximumHitsPerDispatch, oldest first).
    // False when there is nothing to send, a dispatch is under way, or the
    // tracker is not started.
    bool dispatch();

    bool isStarted() const { return _started; }
    const std::string& accountID() const { return _accountID; }
    double dispatchPeriod() const { return _dispatchPeriod; }
    bool isDispatching() const { return _dispatch != nullptr; }
    int pendingHitCount() const;  // stored, not yet sent

    // Hits beyond this many waiting are refused (StoreFull) rather than let
    // the store grow without end while the collector cannot be reached.
    void setMaximumStoredHits(int count) { _maximumStoredHits = count; }
    int maximumStoredHits() const { return _maximumStoredHits; }

    static constexpr int defaultMaximumStoredHits = 10000;
    static constexpr int maximumHitsPerDispatch = 100;
    static constexpr const char* storeName = "tracker.sqlite";
    static constexpr const char* collectPath = "/collect";

    static std::string storePath();      // in the current home
    static std::string collectorHost();  // the package's "analytics" host

private:
    bool store(const TrackerHit& hit, GANTrackerError* error);
    void dispatchDidComplete(int dispatched, int failed);

    bool _started = false;
    std::string _accountID;
    double _dispatchPeriod = 0;
    std::weak_ptr<GANTrackerDelegate> _delegate;
    std::shared_ptr<TrackerStore> _store;
    std::shared_ptr<platform::Timer> _timer;
    std::shared_ptr<TrackerDispatch> _dispatch;
    int _maximumStoredHits = defaultMaximumStoredHits;
};
