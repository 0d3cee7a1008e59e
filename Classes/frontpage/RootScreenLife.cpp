/*
 * Runs the show-and-hide steps a front page shares: the screen forwards its life events here, and
 * this object calls back into the screen's first-load and reload actions. Two flags carry state
 * between calls: one lets the first load happen once, and the other marks a reload as owed. While
 * the screen is shown, a return to the foreground reloads at once; before the screen first appears
 * and after it disappears, a return only marks it dirty.
 */
#include "Classes/frontpage/RootScreenLife.h"

#include <utility>

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TargetAction.h"
#include "screens/TableRefreshViewController.h"

using namespace platform;

RootScreenLife::RootScreenLife(Action firstLoad, Action reload)
    : _firstLoad(std::move(firstLoad)), _reload(std::move(reload)) {}

// Puts the system Refresh button on the right of the navigation bar, wired to `refresh`, and gives
// the table its row height and separator colour.
void RootScreenLife::installRefreshButtonAndRows(TableRefreshViewController& screen, const TargetAction& refresh,
                                                 double rowHeight) {
    screen.navigationItem()->setRightBarButtonItem(
        std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Refresh, refresh));
    auto table = screen.tableView();
    table->setRowHeight(rowHeight);
    table->setSeparatorColor(ArticleScreenSupport::separatorColor());
}

void RootScreenLife::didLoad(const std::shared_ptr<void>& screen) {
    _dirty = false;
    observeForeground(screen, false);
}

// The first load runs once. Any later appearance, or this same one, reloads while the dirty flag
// is set; this method never clears the flag itself.
void RootScreenLife::willAppear() {
    if (_firstRun) {
        _firstLoad();
        _firstRun = false;
    }
    if (_dirty) {
        _reload();
    }
}

void RootScreenLife::didAppear(const std::shared_ptr<void>& screen) { observeForeground(screen, true); }

void RootScreenLife::didDisappear(const std::shared_ptr<void>& screen) { observeForeground(screen, false); }

// The handlers may use `this`: they are heard only while the screen, which
// holds this object, lives.
void RootScreenLife::observeForeground(const std::shared_ptr<void>& screen, bool reloadAtOnce) {
    // With no multitasking, or no screen to act as the observer, nothing is registered, and only
    // calls to setDirty change the flag.
    if (!Device::currentDevice()->isMultitaskingSupported() || !screen) {
        return;
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The screen's earlier registration is dropped first, so switching modes never leaves both
    // handlers registered at once.
    center.removeObserver(screen.get(), Application::WillEnterForegroundNotification);
    if (reloadAtOnce) {
        // The lambda keeps its own copy of the reload action.
        center.addObserver(screen, Application::WillEnterForegroundNotification,
                           [reload = _reload](const Notification&) { reload(); });
    } else {
        center.addObserver(screen, Application::WillEnterForegroundNotification,
                           [this](const Notification&) { setDirty(); });
    }
}
