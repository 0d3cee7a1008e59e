#pragma once

#include "platform/ui/TableView.h"

// The framework's base for tables: the platform's own, with nothing added, so
// that the application's tables derive from the framework.
class GXUITableView : public platform::TableView {
public:
    using platform::TableView::TableView;
};
