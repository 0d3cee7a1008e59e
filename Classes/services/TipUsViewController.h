#pragma once

#include "platform/foundation/Value.h"
#include "screens/VelaBaseViewController.h"

// The Tip us tab's root, where readers send the newsroom a tip. So far it
// keeps the application plist and shows its title.
class TipUsViewController : public VelaBaseViewController {
public:
    explicit TipUsViewController(const platform::Value& defines);

    const platform::Value& defines() const { return _defines; }

private:
    platform::Value _defines;
};
