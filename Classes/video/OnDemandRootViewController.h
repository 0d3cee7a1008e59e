#pragma once

#include <memory>
#include <string>

#include "Classes/shell/ScreenCallRecord.h"
#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

// The Programs tab's root: the latest broadcasts and the programme
// categories. So far it keeps its tab dictionary and records the programmes
// asked of it (a push notification naming one), the latest above its table.
class OnDemandRootViewController : public VelaBaseTableViewController {
public:
    explicit OnDemandRootViewController(const platform::Value& moduleDefines);

    const platform::Value& moduleDefines() const { return _moduleDefines; }

    // The programme id as decimal text.
    void playProgId(const std::string& progId);

    const ScreenCallRecord& calls() const { return _calls; }

    void viewDidLoad() override;

private:
    platform::Value _moduleDefines;
    ScreenCallRecord _calls;
};
