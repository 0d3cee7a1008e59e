#pragma once

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

// Keeps the ages a screen shows ("5 minutes ago") true while it is shown: the
// screen's action runs when `start` is called (the screen appears), once a
// minute by the program's clock until `stop` (it disappears), and each time
// the application comes back to the foreground while it is started.
class AgeRefresh : public std::enable_shared_from_this<AgeRefresh> {
public:
    static constexpr double interval = 60;

    static std::shared_ptr<AgeRefresh> create(std::function<void()> rewriteAges);
    ~AgeRefresh();
    AgeRefresh(const AgeRefresh&) = delete;
    AgeRefresh& operator=(const AgeRefresh&) = delete;

    void start();
    void stop();
    bool isStarted() const { return static_cast<bool>(_timer); }

private:
    explicit AgeRefresh(std::function<void()> rewriteAges);
    void applicationWillEnterForeground();

    std::function<void()> _rewriteAges;
    std::shared_ptr<platform::Timer> _timer;
};
