// The journey commands for customising the tab bar as a reader does it: the
// More list's Edit button, moving a tab in the customising sheet, Done.
#include <optional>
#include <vector>

#include "app/src/JourneyArguments.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

using namespace platform;

namespace {

// The tab bar item's title is preferred, so names match what the bar shows; a screen without a bar
// item falls back to its own title.
std::string titleOfTab(const std::shared_ptr<ViewController>& tab) {
    return tab->tabBarItem() ? tab->tabBarItem()->title() : tab->title();
}

// Joins the titles in the bar's current order with ", " (three tabs give "A, B, C"); moveTab uses
// it to list the choices when a name matches none.
std::string tabOrder(const TabBarController& tabs) {
    std::string order;
    for (const auto& tab : tabs.viewControllers()) {
        order += (order.empty() ? "" : ", ") + titleOfTab(tab);
    }
    return order;
}

}  // namespace

JourneyInterpreter::Outcome JourneyInterpreter::customize(const std::string&) {
    auto tabs = Interaction::tabBarController();
    if (!tabs) {
        return Outcome::failure("there is no tab bar on screen");
    }
    if (tabs->isCustomizing()) {
        return Outcome::failure("the tabs are being customised already");
    }
    if (!tabs->showsMore()) {
        return Outcome::failure("all tabs fit in the bar; there is no More list to customise from");
    }
    // Selects the tab at position visibleTabCount, which holds the More list once showsMore is
    // true; a false answer means the touch did not reach the bar.
    if (!Interaction::selectTab(TabBarController::visibleTabCount)) {
        return Outcome::failure("the tab bar is covered");
    }
    // A screen opened from the More list shows first; its back button leads to the list.
    tabs->moreNavigationController()->popToRootViewControllerAnimated(false);
    // Lets the pop finish before the Edit button is looked for on the navigation bar.
    Interaction::settle();
    // The title comes from platformString, so the lookup uses the same wording the platform puts
    // on its own button.
    const std::string edit = platformString("Edit");
    // Both are required: a button that takes the tap but does not start customising is reported as
    // missing.
    if (!Interaction::tapNavigationBarButton(edit) || !tabs->isCustomizing()) {
        return Outcome::failure("the More list shows no \"" + edit + "\" button");
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::moveTab(const std::string& argument) {
    // The split is at the last space, so titles with spaces work: "Top Stories 2" gives the name
    // "Top Stories" and position 2, while "Blog" has no space and fails.
    auto split = argument.find_last_of(' ');
    auto to = split == std::string::npos ? std::nullopt : JourneyArguments::countingNumber(argument.substr(split + 1));
    std::string name = split == std::string::npos ? std::string() : argument.substr(0, split);
    if (!to || name.empty()) {
        return Outcome::failure("give the tab's title and its new position, counting from 0 (move-tab Blog 1)");
    }
    auto tabs = Interaction::tabBarController();
    if (!tabs || !tabs->isCustomizing()) {
        return Outcome::failure("the tabs are not being customised (customize first)");
    }
    const auto& order = tabs->viewControllers();
    int from = -1;
    // The loop does not stop at a match, so when two tabs share a title, the later one is moved.
    for (std::size_t index = 0; index < order.size(); ++index) {
        if (titleOfTab(order[index]) == name) {
            from = static_cast<int>(index);
        }
    }
    if (from < 0) {
        return Outcome::failure("no tab is called \"" + name + "\" (the tabs: " + tabOrder(*tabs) + ")");
    }
    // With 5 tabs, position 5 fails with "the last position is 4".
    if (*to >= static_cast<int>(order.size())) {
        return Outcome::failure("there are " + std::to_string(order.size()) + " tabs; the last position is " +
                                std::to_string(order.size() - 1));
    }
    // The controller can still refuse a move even when the name and position are valid.
    if (!tabs->moveViewController(from, *to)) {
        return Outcome::failure("the tab \"" + name + "\" cannot be moved");
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::done(const std::string&) {
    auto tabs = Interaction::tabBarController();
    if (!tabs || !tabs->isCustomizing()) {
        return Outcome::failure("the tabs are not being customised");
    }
    const std::string doneTitle = platformString("Done");
    // Customising must have ended after the tap; a Done tap that leaves the sheet open counts as
    // failed.
    if (!Interaction::tapNavigationBarButton(doneTitle) || tabs->isCustomizing()) {
        return Outcome::failure("the customising sheet shows no \"" + doneTitle + "\" button");
    }
    return {};
}
