#pragma once

#include <memory>

namespace platform {
class BarButtonItem;
}

// The home button: the broadcaster's logo at the left of a tab's first
// screen. Touching it asks the application's delegate, when it is a
// VelaHomePageDelegate, to show the refreshed News start page.
class VelaLogoHelper {
public:
    static std::shared_ptr<platform::BarButtonItem> createHomeButton();

    static constexpr const char* logoImageName = "velamorvik_navlogo.png";
};
