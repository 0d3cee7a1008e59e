#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/feeds/RssObjectParent.h"
#include "platform/foundation/Log.h"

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

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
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

    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

// The loading-error alerts shown since the watcher was made.
class FeedAlertWatcher {
public:
    int count() const { return _log.count("Error loading content"); }

private:
    platform::LogCapture _log;
};

inline const std::vector<std::string> parseErrorCalls = {"hideLoadingIndicators", "setUpdateLocked:NO"};
