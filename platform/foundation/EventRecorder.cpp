/*
 * Keeps one listener for the process in a function-local static; setListener replaces it, and
 * record calls it only when it holds a target.
 */
#include "platform/foundation/EventRecorder.h"

namespace platform {

namespace {

EventRecorder::Listener& listener() {
    static EventRecorder::Listener shared;
    return shared;
}

}  // namespace

void EventRecorder::setListener(Listener newListener) { listener() = std::move(newListener); }

void EventRecorder::record(const std::string& kind, const std::string& detail) {
    if (listener()) {
        listener()(kind, detail);
    }
}

}  // namespace platform
