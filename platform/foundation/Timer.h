#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Date.h"

namespace platform {

// A timer on the main run loop, due by the platform Clock. The loop holds a
// scheduled timer until it is invalidated (or, when it does not repeat, until
// it has fired).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return _valid; }
    Date fireDate() const { return _fireDate; }
    double timeInterval() const { return _interval; }

    // Called by the run loop when the timer is due.
    void fire();

    Timer(double interval, bool repeats, Block block);

private:
    double _interval;
    bool _repeats;
    bool _valid = true;
    Date _fireDate;
    Block _block;
};

}  // namespace platform
