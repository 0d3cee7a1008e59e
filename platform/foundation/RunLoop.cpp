#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace platform {

struct RunLoop::State {
    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<std::function<void()>> posted;
    std::vector<std::shared_ptr<Timer>> timers;  // main thread only
    std::atomic<int> activities{0};
    // Adopted by a test while a worker left from the previous one may still ask.
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    // Set by every change a waiting loop must see (an activity ended, a
    // timer added, a wake-up asked for); cleared when a wait ends.
    bool woken = false;
};

namespace {

// Sleeps until a post or a wake-up, or `seconds` of real time.
void waitForChange(RunLoop::State& state, double seconds) {
    std::unique_lock lock(state.mutex);
    state.wakeUp.wait_for(lock, std::chrono::duration<double>(seconds),
                          [&state] { return !state.posted.empty() || state.woken; });
    state.woken = false;
}

bool isIdle(RunLoop::State& state) {
    std::lock_guard lock(state.mutex);
    return state.posted.empty() && state.activities == 0;
}

// Real time until the earliest timer is due, at most `atMost`. A frozen
// clock's timers come due only when it is moved (and the mover wakes the loop).
double secondsUntilNextTimer(const RunLoop& loop, double atMost) {
    Date next;
    if (Clock::isFrozen() || !loop.nextTimerDate(next)) {
        return atMost;
    }
    return std::clamp(next.timeIntervalSinceDate(Clock::now()), 0.0, atMost);
}

}  // namespace

RunLoop::RunLoop() : _state(new State) {}

RunLoop::~RunLoop() { delete _state; }

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop;  // lives for the whole process
    return *loop;
}

void RunLoop::adoptCurrentThread() { _state->mainThread.store(std::this_thread::get_id()); }

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == _state->mainThread.load(); }

void RunLoop::post(std::function<void()> block) {
    {
        std::lock_guard lock(_state->mutex);
        _state->posted.push_back(std::move(block));
    }
    _state->wakeUp.notify_all();
}

std::shared_ptr<Timer> RunLoop::performAfterDelay(double seconds, std::function<void()> block) {
    return Timer::scheduledTimer(seconds, false, [block = std::move(block)](Timer&) { block(); });
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    _state->timers.push_back(timer);
    wake();
}

void RunLoop::removeTimer(const Timer* timer) {
    auto& timers = _state->timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [timer](const auto& entry) { return entry.get() == timer; }),
        timers.end());
}

bool RunLoop::nextTimerDate(Date& date) const {
    if (_state->timers.empty()) {
        return false;
    }
    date = _state->timers.front()->fireDate();
    for (const auto& timer : _state->timers) {
        date = std::min(date, timer->fireDate());
    }
    return true;
}

void RunLoop::wake() {
    {
        std::lock_guard lock(_state->mutex);
        _state->woken = true;
    }
    _state->wakeUp.notify_all();
}

void RunLoop::beginActivity() { ++_state->activities; }

void RunLoop::endActivity() {
    --_state->activities;
    // The last activity may end after its last post: a loop waiting for idle
    // must hear it now, not when its wait runs out.
    wake();
}

int RunLoop::outstandingActivities() const { return _state->activities; }

bool RunLoop::runPostedBlocks() {
    std::deque<std::function<void()>> blocks;
    {
        std::lock_guard lock(_state->mutex);
        blocks.swap(_state->posted);
    }
    for (auto& block : blocks) {
        block();
    }
    return !blocks.empty();
}

bool RunLoop::runDueTimers() {
    Date now = Clock::now();
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& timer : _state->timers) {
        if (timer->fireDate() <= now) {
            due.push_back(timer);
        }
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
    for (const auto& timer : due) {
        timer->fire();
    }
    return !due.empty();
}

bool RunLoop::runOnce(double maxWaitSeconds) {
    bool ran = runPostedBlocks();
    ran = runDueTimers() || ran;
    if (ran || maxWaitSeconds <= 0) {
        return ran;
    }
    waitForChange(*_state, secondsUntilNextTimer(*this, maxWaitSeconds));
    ran = runPostedBlocks();
    return runDueTimers() || ran;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!condition()) {
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return condition();
        }
        // The condition may follow another thread's state, which does not
        // wake the loop: it is looked at again at least every 50 ms.
        runOnce(std::min(left, 0.05));
    }
    return true;
}

bool RunLoop::runUntilIdle(double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (runOnce(0)) {
            continue;
        }
        if (isIdle(*_state)) {
            return true;
        }
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return false;
        }
        // Every change that can make the loop idle or give it work wakes
        // this wait (a post, an activity's end, a new timer, wake()): no
        // fixed slice of sleep between turns.
        waitForChange(*_state, secondsUntilNextTimer(*this, left));
    }
}

}  // namespace platform
