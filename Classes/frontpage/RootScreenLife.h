#pragma once

#include <functional>
#include <memory>

namespace platform {
class TargetAction;
}
class TableRefreshViewController;

// What the front pages (Blog, Video, Programs) do alike as they are shown and
// hidden: the first appearance chooses between the stored copy and the
// network, and coming back to the foreground reloads, at once while the
// screen is shown; while it is not, the screen is marked dirty and reloads
// when it next appears (only where the device multitasks).
//
// The screen owns its RootScreenLife and is the observer of the foreground
// notification, so nothing is heard once the screen has gone. Main thread only.
class RootScreenLife {
public:
    using Action = std::function<void()>;

    // `firstLoad` and `reload` are called only while the screen lives (from its
    // own methods, or while the notification centre holds it as the observer),
    // so they may hold the screen's `this`.
    RootScreenLife(Action firstLoad, Action reload);

    // The Refresh button (`refresh`) and the look of the headline rows.
    static void installRefreshButtonAndRows(TableRefreshViewController& screen, const platform::TargetAction& refresh,
                                            double rowHeight);

    // Called from the screen's own viewDidLoad, viewWillAppear, viewDidAppear
    // and viewDidDisappear; `screen` is the screen itself.
    void didLoad(const std::shared_ptr<void>& screen);
    void willAppear();
    void didAppear(const std::shared_ptr<void>& screen);
    void didDisappear(const std::shared_ptr<void>& screen);

    void setDirty() { _dirty = true; }
    // A reload has started: nothing is left to do at the next appearance.
    void clearDirty() { _dirty = false; }
    bool isDirty() const { return _dirty; }
    bool isFirstRun() const { return _firstRun; }

private:
    void observeForeground(const std::shared_ptr<void>& screen, bool reloadAtOnce);

    Action _firstLoad;
    Action _reload;
    bool _firstRun = true;
    bool _dirty = false;
};
