/*
 * Holds the tracker's state between a start and a stop: the open store, the account, the period
 * timer and at most one TrackerDispatch. trackPageview and trackEvent check their input, then
 * store() checks that the tracker is started, that the store is open and that it has room, before
 * adding a hit stamped with Clock::now(). The timer or a direct call runs dispatch(), which hands
 * the oldest batch to a TrackerDispatch sharing the store; that dispatch removes the hits settled
 * and calls dispatchDidComplete, which frees the slot and tells the delegate. stopTracker cancels
 * the timer and any dispatch, so a stopped tracker neither sends nor reports.
 */
#include "tracker/GANTracker.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/Timer.h"
#include "tracker/TrackerDispatch.h"
#include "tracker/TrackerHit.h"
#include "tracker/TrackerStore.h"
#include "platform/foundation/WeakBind.h"

namespace {

// Writes only when the caller passed an error, so every track call accepts a null error.
void fail(GANTrackerError* error, GANTrackerError::Code code, const std::string& reason) {
    if (error) {
        *error = GANTrackerError(code, reason);
    }
}

}  // namespace

std::shared_ptr<GANTracker> GANTracker::sharedTracker() {
    // A static local is made once, on the first call; a reset stops that same instance rather than
    // replacing it.
    static std::shared_ptr<GANTracker> shared = [] {
        auto made = std::make_shared<GANTracker>();
        // Put back (tests), the one tracker stops: what it kept stays in its store.
        platform::SharedInstances::registerReset("GANTracker", platform::SharedInstances::Stage::shared,
                                                 [made] { made->stopTracker(); });
        return made;
    }();
    return shared;
}

GANTracker::GANTracker() = default;

// Stopping here cancels the timer and any dispatch before the members holding them are destroyed.
GANTracker::~GANTracker() { stopTracker(); }

std::string GANTracker::storePath() {
    return platform::FileManager::join(platform::Home::libraryDirectory(), storeName);
}

std::string GANTracker::collectorHost() {
    // The host is read again from the bundle's hosts plist on every dispatch.
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path)["analytics"].string();
}

void GANTracker::startTrackerWithAccountID(const std::string& accountID, double dispatchPeriod,
                                           std::weak_ptr<GANTrackerDelegate> delegate) {
    // Stopping first means a second start never leaves an old timer or dispatch running, and an
    // empty account leaves the tracker fully stopped.
    stopTracker();
    if (accountID.empty()) {
        platform::Log::line("GANTracker: no account; nothing is tracked");
        return;
    }
    std::string reason;
    _store = TrackerStore::open(storePath(), &reason);
    // A store that fails to open still lets the tracker start: every hit then fails with
    // StoreFailed and dispatch() returns false.
    if (!_store) {
        platform::Log::line("GANTracker: cannot open " + storePath() + ": " + reason);
    }
    _started = true;
    _accountID = accountID;
    _dispatchPeriod = dispatchPeriod;
    _delegate = std::move(delegate);
    if (dispatchPeriod > 0) {
        // The timer repeats and holds the tracker only weakly; a period of 0 or less schedules
        // nothing.
        _timer = platform::Timer::scheduledTimer(dispatchPeriod, true,
                                                 platform::bindWeak(weak_from_this(), &GANTracker::dispatch));
    }
}

void GANTracker::stopTracker() {
    if (_timer) {
        _timer->invalidate();
        _timer.reset();
    }
    if (_dispatch) {
        _dispatch->cancel();
        _dispatch.reset();
    }
    // The store file stays on disk; only this handle is dropped, so pendingHitCount reads 0 until
    // the next start.
    _store.reset();
    _started = false;
    _accountID.clear();
    _dispatchPeriod = 0;
    _delegate.reset();
}

bool GANTracker::trackPageview(const std::string& pageURL, GANTrackerError* error) {
    // This check comes before store(), so an empty path gives InvalidInput even before the tracker
    // is started.
    if (pageURL.empty()) {
        fail(error, GANTrackerError::InvalidInput, "A page view needs a path.");
        return false;
    }
    if (!store(TrackerHit::pageview(_accountID, pageURL, platform::Clock::now()), error)) {
        return false;
    }
    platform::EventRecorder::record("page view", pageURL);
    return true;
}

bool GANTracker::trackEvent(const std::string& category, const std::string& action, const std::string& label, int value,
                            GANTrackerError* error) {
    if (category.empty()) {
        fail(error, GANTrackerError::InvalidInput, "An event needs a category.");
        return false;
    }
    return store(TrackerHit::event(_accountID, category, action, label, value, platform::Clock::now()), error);
}

bool GANTracker::store(const TrackerHit& hit, GANTrackerError* error) {
    if (!_started) {
        fail(error, GANTrackerError::NotStarted, "The tracker has not been started.");
        return false;
    }
    if (!_store) {
        fail(error, GANTrackerError::StoreFailed, "The tracker's store could not be opened.");
        return false;
    }
    // With the limit at 2 and two hits stored, 2 >= 2 refuses the third; a changed limit counts
    // from the next call.
    if (_store->count() >= _maximumStoredHits) {
        fail(error, GANTrackerError::StoreFull, "Too many hits are waiting to be sent.");
        return false;
    }
    std::string reason;
    if (!_store->add(hit, &reason)) {
        fail(error, GANTrackerError::StoreFailed, "The hit could not be stored: " + reason);
        return false;
    }
    return true;
}

int GANTracker::pendingHitCount() const { return _store ? _store->count() : 0; }

bool GANTracker::dispatch() {
    // Only one dispatch runs at a time; _dispatch stays set until dispatchDidComplete resets it.
    if (!_started || !_store || _dispatch) {
        return false;
    }
    std::vector<TrackerHit> hits = _store->oldestHits(maximumHitsPerDispatch);
    if (hits.empty()) {
        return false;
    }
    // The dispatch shares the store so that it can remove the hits it settles; its completion is
    // bound weakly, so a tracker already destroyed is not called.
    _dispatch = std::make_shared<TrackerDispatch>(
        _store, "http://" + collectorHost() + collectPath, std::move(hits),
        platform::bindWeak(weak_from_this(), &GANTracker::dispatchDidComplete));
    _dispatch->start();
    return true;
}

void GANTracker::dispatchDidComplete(int dispatched, int failed) {
    // Reset before the delegate is told, so the delegate may start another dispatch from its
    // callback; this may drop the dispatch's last owner, which TrackerDispatch::complete keeps
    // alive itself.
    _dispatch.reset();
    if (auto delegate = _delegate.lock()) {
        delegate->trackerDispatchDidComplete(*this, dispatched, failed);
    }
}
