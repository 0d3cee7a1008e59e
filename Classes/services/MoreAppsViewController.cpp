#include "Classes/services/MoreAppsViewController.h"

#include "platform/foundation/Localization.h"

MoreAppsViewController::MoreAppsViewController(const platform::Value& moduleDefines,
                                               platform::TableView::Style style)
    : _moduleDefines(moduleDefines), _style(style) {
    setTitle(platform::localizedString(moduleDefines["moduleTitle"].string()));
}
