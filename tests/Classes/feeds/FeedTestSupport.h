/*
 * Two test helpers for feed readers. RecordingParent stands in for the screen a reader reports to:
 * it logs each callback with the thread it arrived on, under a mutex, so tests can read the log
 * while other threads add to it. FeedAlertWatcher reads the platform's presented alerts, keeps
 * only the AlertView ones, and clears the list when it is created and when it is destroyed.
 * parseErrorCalls holds call texts in the same form that callTexts returns.
 */
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/feeds/RssObjectParent.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PresentedAlerts.h"

// A screen that created a feed reader: it notes every call, with the thread
// it came on.
class RecordingParent : public RssObjectParent {
public:
    struct Call {
        std::string text;  // "hideLoadingIndicators", "setUpdateLocked:NO"
        std::thread::id thread;
    };

    void hideLoadingIndicators() override { note("hideLoadingIndicators"); }
    void setUpdateLocked(bool updateLocked) override {
        note(updateLocked ? "setUpdateLocked:YES" : "setUpdateLocked:NO");
    }

    // Returns a copy taken under the lock, so callers can iterate over it while other threads keep
    // noting calls.
    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    // Builds the texts from the copy that calls() returns, so the lock is not held while the
    // vector is built.
    std::vector<std::string> callTexts() const {
        std::vector<std::string> texts;
        for (const Call& call : calls()) {
            texts.push_back(call.text);
        }
        return texts;
    }

private:
    void note(std::string text) {
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.push_back({std::move(text), std::this_thread::get_id()});
    }

    // Mutable so the const readers can lock it.
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

// The alerts on screen, cleared when the watcher is made and when it goes.
class FeedAlertWatcher {
public:
    FeedAlertWatcher() { platform::PresentedAlerts::clear(); }
    ~FeedAlertWatcher() { platform::PresentedAlerts::clear(); }

    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        std::vector<std::shared_ptr<platform::AlertView>> shown;
        for (const auto& view : platform::PresentedAlerts::all()) {
            // Views that are not AlertView are skipped, so they never count.
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view)) {
                shown.push_back(alert);
            }
        }
        return shown;
    }
    int count() const { return static_cast<int>(alerts().size()); }
};

// Written in the same form as callTexts(), so a test can compare the two with EXPECT_EQ.
inline const std::vector<std::string> parseErrorCalls = {"hideLoadingIndicators", "setUpdateLocked:NO"};
