#include "Classes/services/MoreAppsViewController.h"

#include "platform/foundation/Localization.h"

MoreAppsViewController::MoreAppsViewController(const platform::Value& moduleDefines,
                                               platform::TableView::Style style)
    : VelaBaseTableViewController(style), _moduleDefines(moduleDefines) {
    setTitle(platform::localizedString(moduleDefines["moduleTitle"].string()));
}
