#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The More Apps tab's root, listing the broadcaster's other applications. So
// far it keeps its tab dictionary and table style and shows its title.
class MoreAppsViewController : public platform::ViewController {
public:
    MoreAppsViewController(const platform::Value& moduleDefines, platform::TableView::Style style);

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    platform::TableView::Style style() const { return _style; }

private:
    platform::Value _moduleDefines;
    platform::TableView::Style _style;
};
