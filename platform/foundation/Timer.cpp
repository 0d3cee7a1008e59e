/*
 * Builds timers that the main run loop holds and fires. scheduledTimer makes one due interval
 * seconds from now and adds it to the loop. fire runs the block, and invalidate removes the timer
 * from the loop and drops the block. A repeating timer keeps its block and moves its due date past
 * now, while a one-shot timer invalidates itself before its block runs.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

Timer::Timer(double interval, bool repeats, Block block)
    : _interval(interval < 0 ? 0 : interval),
      _repeats(repeats),
      _fireDate(Clock::now().addingTimeInterval(_interval)),
      _block(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    RunLoop::main().addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    if (!_valid) {
        return;
    }
    _valid = false;
    RunLoop::main().removeTimer(this);
    _block = nullptr;  // releases what the block holds
}

void Timer::fire() {
    if (!_valid) {
        return;
    }
    // Removing the timer from the loop, in invalidate or from the block, can drop the last other
    // reference while fire is still running.
    auto keepAlive = shared_from_this();
    if (_repeats) {
        // A repeating timer that fell behind fires once and moves past now.
        Date now = Clock::now();
        // A zero interval steps by a millisecond so the loop ends. For example, with interval 2,
        // due 10 and now 15, the due date goes to 12, 14, then 16.
        double step = _interval > 0 ? _interval : 0.001;
        while (_fireDate <= now) {
            _fireDate = _fireDate.addingTimeInterval(step);
        }
        // The block is run from a copy, so a block that calls invalidate (which empties _block)
        // does not destroy the function while it runs.
        Block block = _block;
        block(*this);
    } else {
        // The block is moved out before invalidate empties _block, so it still runs, and it finds
        // the timer already invalid.
        Block block = std::move(_block);
        invalidate();
        if (block) {
            block(*this);
        }
    }
}

}  // namespace platform
