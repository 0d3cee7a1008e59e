/*
 * Runs a screen's rewrite action on start, on a repeating timer, and on each return to the
 * foreground. The timer is held only while the refresh is started.
 */
#include "Classes/frontpage/AgeRefresh.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"

using namespace platform;

std::shared_ptr<AgeRefresh> AgeRefresh::create(std::function<void()> rewriteAges) {
    // The constructor is private, so create is the only way to get a refresh. That keeps every
    // refresh owned by a shared_ptr, which weak_from_this in start and the observer registration
    // depend on.
    std::shared_ptr<AgeRefresh> refresh(new AgeRefresh(std::move(rewriteAges)));
    NotificationCenter::defaultCenter().addObserver(refresh, Application::WillEnterForegroundNotification,
                                                    bindWeak(refresh, &AgeRefresh::applicationWillEnterForeground));
    return refresh;
}

AgeRefresh::AgeRefresh(std::function<void()> rewriteAges) : _rewriteAges(std::move(rewriteAges)) {}

AgeRefresh::~AgeRefresh() {
    stop();
    NotificationCenter::defaultCenter().removeObserver(this);
}

void AgeRefresh::start() {
    // Rewrites at once even when already started, but a second start makes no second timer.
    _rewriteAges();
    if (_timer) {
        return;
    }
    std::weak_ptr<AgeRefresh> weak = weak_from_this();
    _timer = Timer::scheduledTimer(interval, true, [weak](Timer&) {
        // The timer holds only a weak reference, so once the refresh is gone a tick does nothing.
        if (auto refresh = weak.lock()) {
            refresh->_rewriteAges();
        }
    });
}

void AgeRefresh::stop() {
    if (_timer) {
        _timer->invalidate();
        _timer.reset();
    }
}

void AgeRefresh::applicationWillEnterForeground() {
    if (_timer) {
        _rewriteAges();
    }
}
