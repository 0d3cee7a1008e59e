/*
 * Keeps the tab dictionary and takes the title from its "moduleTitle" entry. Each playProgId call
 * is recorded in a call record, which viewDidLoad places in a 320 × 41 header view above the
 * table.
 */
#include "Classes/video/OnDemandRootViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/TableView.h"

OnDemandRootViewController::OnDemandRootViewController(const platform::Value& moduleDefines)
    : _moduleDefines(moduleDefines) {
    setTitle(platform::localizedString(moduleDefines["moduleTitle"].string()));
}

void OnDemandRootViewController::playProgId(const std::string& progId) { _calls.record("playProgId " + progId); }

void OnDemandRootViewController::viewDidLoad() {
    VelaBaseTableViewController::viewDidLoad();
    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 41));
    _calls.showIn(header);
    tableView()->setTableHeaderView(header);
}
