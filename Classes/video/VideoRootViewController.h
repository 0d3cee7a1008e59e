#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

// The Video tab's root: headline clips and video categories. So far it keeps
// its tab dictionary and shows the module's title over an empty table.
class VideoRootViewController : public VelaBaseTableViewController {
public:
    explicit VideoRootViewController(const platform::Value& moduleDefines);

    const platform::Value& moduleDefines() const { return _moduleDefines; }

private:
    platform::Value _moduleDefines;
};
