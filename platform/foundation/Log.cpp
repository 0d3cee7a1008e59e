/*
 * Sends each log line to one process-wide sink, or to standard error when that sink is empty. A
 * single mutex guards both replacing the sink and calling it. LogCapture installs a sink that
 * appends to its own State. The most recently constructed capture receives the lines, and
 * destroying any capture restores standard error.
 */
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {

namespace {
std::mutex sinkMutex;
Log::Sink& currentSink() {
    // A function-local static, so the sink is constructed on first use rather than depending on
    // static initialization order.
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::line(const std::string& text) {
    std::lock_guard lock(sinkMutex);
    if (currentSink()) {
        // The sink runs with sinkMutex held, so a sink must not call Log::line or Log::setSink
        // itself.
        currentSink()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex);
    currentSink() = std::move(sink);
}

struct LogCapture::State {
    std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : _state(new State) {
    State* state = _state;
    Log::setSink([state](const std::string& text) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(text);
    });
}

LogCapture::~LogCapture() {
    Log::setSink({});
    // The sink is cleared before State is deleted, since the installed lambda holds a raw pointer
    // to it.
    delete _state;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(_state->mutex);
    return _state->lines;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
    std::lock_guard lock(_state->mutex);
    return static_cast<int>(std::count(_state->lines.begin(), _state->lines.end(), text));
}

void LogCapture::clear() {
    std::lock_guard lock(_state->mutex);
    _state->lines.clear();
}

}  // namespace platform
