#pragma once

#include "platform/foundation/Value.h"
#include "screens/VelaBaseViewController.h"

// The About tab's root, showing the page about the application. So far it
// keeps the application plist and shows its title.
class AboutViewController : public VelaBaseViewController {
public:
    explicit AboutViewController(const platform::Value& defines);

    const platform::Value& defines() const { return _defines; }

private:
    platform::Value _defines;
};
