#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Object;
class Value;
class View;
class ViewController;
}  // namespace platform

// One tab of the tab bar: everything the application delegate needs to build
// it, find it and remember it. VelaTabTable lists them in their default order.
struct TabDescription {
    // What a tab's root screen may be built with at launch.
    struct Launch {
        const platform::Value& defines;  // the application plist
        std::shared_ptr<platform::View> headerView;
        // The application delegate, for screens that report to it (not owned).
        std::weak_ptr<platform::Object> delegate;
    };
    using RootScreenFactory = std::function<std::shared_ptr<platform::ViewController>(const Launch&)>;

    // The title of the tab's navigation controller: what the saved tab order
    // stores and what push destinations name.
    std::string identifier{};
    // The tab bar item's title (localised before use) and icon.
    std::string title{};
    std::string icon{};
    // Whether the navigation bar gets the application's tint colour.
    bool tinted = true;
    // Whether quitting on this tab stores it as the one to open at the next start.
    bool rememberedAtTermination = true;
    // The push payload's destination code ("d") that opens this tab; empty for none.
    std::string pushCode{};
    RootScreenFactory makeRootScreen{};
};
