#pragma once

#include <string>

#include "Classes/shell/ScreenCallRecord.h"
#include "platform/foundation/Value.h"
#include "screens/VelaBaseViewController.h"

// The Weather tab's root, showing the broadcaster's weather pages. So far it
// keeps the application plist and the address to show (the weather start
// page until another is set), and records the addresses set from outside.
class WeatherViewController : public VelaBaseViewController {
public:
    WeatherViewController(const platform::Value& defines, bool changeToolBar);

    const platform::Value& defines() const { return _defines; }
    bool changeToolBar() const { return _changeToolBar; }
    const std::string& url() const { return _url; }
    void setURL(const std::string& url);

    const ScreenCallRecord& calls() const { return _calls; }

    void viewDidLoad() override;

private:
    platform::Value _defines;
    bool _changeToolBar;
    std::string _url;
    ScreenCallRecord _calls;
};
