#pragma once

#include "platform/ui/TableViewCell.h"

// The framework's base for table cells: the platform's own, with nothing added, so
// that the application's table cells derive from the framework.
class GXUITableViewCell : public platform::TableViewCell {
public:
    using platform::TableViewCell::TableViewCell;
};
