#pragma once

#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

// The More Apps tab's root, listing the broadcaster's other applications. So
// far it keeps its tab dictionary and shows its title in an empty table.
class MoreAppsViewController : public VelaBaseTableViewController {
public:
    MoreAppsViewController(const platform::Value& moduleDefines, platform::TableView::Style style);

    const platform::Value& moduleDefines() const { return _moduleDefines; }

private:
    platform::Value _moduleDefines;
};
