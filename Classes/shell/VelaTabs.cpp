/*
 * Builds one navigation controller per table entry at launch and keeps it with its root screen in
 * default order. It then places the tabs on the bar in the order stored in settings, picks the
 * start tab and keeps settings in step while the reader rearranges tabs. create must run before
 * placeInSavedOrder and before the root-screen lookups, since both read _tabs.
 * willBeginCustomizing records the active tab's identifier, and willEndCustomizing uses it to
 * store that tab's new position. On the bar a tab's identifier is its navigation controller's
 * title, and lookups there compare titles.
 */
#include "Classes/shell/VelaTabs.h"

#include <algorithm>

#include "Classes/shared/SystemVersion.h"
#include "Classes/shell/TabBarOrder.h"
#include "Classes/shell/VelaNavigationBarDrawing.h"
#include "Classes/shell/VelaTabTable.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "screens/ChangeNotSavedAlert.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "screens/SettingsKeys.h"
#include "screens/SettingsModel.h"

using namespace platform;

void VelaTabs::create(const TabDescription::Launch& launch,
                      const std::shared_ptr<NavigationControllerDelegate>& navigationDelegate, const Color& tint) {
    // Clearing first lets create run again without duplicating tabs. The descriptions are pointers
    // into VelaTabTable, so the table must not be rebuilt while these tabs are in use.
    _tabs.clear();
    for (const TabDescription& description : VelaTabTable::tabs()) {
        auto root = description.makeRootScreen(launch);
        // The root screen is kept beside its navigation controller so rootScreen can cast it
        // without walking the stack.
        _tabs.push_back(Tab{&description, root, makeNavigationController(description, root, navigationDelegate, tint)});
    }
}

std::shared_ptr<NavigationController> VelaTabs::makeNavigationController(
    const TabDescription& tab, const std::shared_ptr<ViewController>& root,
    const std::shared_ptr<NavigationControllerDelegate>& navigationDelegate, const Color& tint) {
    auto navigation = std::make_shared<NavigationController>(root);
    // The title is the identifier that the saved order stores and that indexOfTab and
    // rememberSelectedTab match.
    navigation->setTitle(tab.identifier);
    navigation->setDelegate(navigationDelegate);
    navigation->setTabBarItem(std::make_shared<TabBarItem>(localizedString(tab.title), Image::named(tab.icon), 0));
    // Untinted tabs (Push-notifications, Statistics) keep their bar as the navigation controller
    // made it.
    if (tab.tinted) {
        auto bar = navigation->navigationBar();
        bar->setBarStyle(BarStyle::Default);
        bar->setTintColor(tint);
    }
    return navigation;
}

void VelaTabs::placeInSavedOrder(TabBarController& tabBar) const {
    auto tabs = navigationControllersInDefaultOrder();
    std::vector<std::string> defaultOrder;
    for (const auto& tab : tabs) {
        defaultOrder.push_back(tab->title());
    }
    // restore reconciles the stored order with the default identifiers and reports in
    // appendedMissingTabs whether it had to add any.
    TabBarOrder order = TabBarOrder::restore(defaultOrder,
                                             SettingsModel::getSettingsValueForKey(SettingsKeys::tabBarOrder));
    std::vector<std::shared_ptr<ViewController>> ordered;
    for (const auto& identifier : order.identifiers) {
        // The found iterator is used unchecked, so every identifier restore returns must be a
        // title from defaultOrder.
        auto tab = std::find_if(tabs.begin(), tabs.end(),
                                [&](const auto& candidate) { return candidate->title() == identifier; });
        ordered.push_back(*tab);
    }
    if (order.appendedMissingTabs) {
        // The completed order is stored once, so the next launch finds nothing missing.
        SettingsModel::setSettingsValueForKey(SettingsKeys::tabBarOrder, TabBarOrder::valueOf(order.identifiers));
    }
    tabBar.setViewControllers(ordered);
    // Every tab may be moved in the arranging sheet.
    tabBar.setCustomizableViewControllers(ordered);
}

void VelaTabs::prepareMoreNavigationController(TabBarController& tabBar,
                                               const std::shared_ptr<NavigationControllerDelegate>& navigationDelegate,
                                               const Color& tint) {
    auto more = tabBar.moreNavigationController();
    more->setDelegate(navigationDelegate);
    auto bar = more->navigationBar();
    bar->setBarStyle(BarStyle::Default);
    bar->setTintColor(tint);
    // The More list's bar is always tagged for the application's drawing, whatever the system
    // version, unlike the arranging sheet's bar.
    VelaNavigationBarDrawing::redrawAsCustomBar(*bar);
}

void VelaTabs::selectStartTab(TabBarController& tabBar, const std::string& startDestination) {
    // A start destination on the bar wins. An empty or unknown one gives -1 and falls back to the
    // stored position, e.g. 3 selects the fourth tab of the current order.
    int index = indexOfTab(tabBar, startDestination);
    if (index < 0) {
        index = static_cast<int>(SettingsModel::getSettingsValueForKey(SettingsKeys::activeTab).integer());
    }
    // A stored index beyond the tabs (an older, longer order) leaves the first tab.
    tabBar.setSelectedIndex(index);
}

// MARK: Arranging the tabs

void VelaTabs::willBeginCustomizing(TabBarController& tabBar, const Color& tint) {
    const auto& tabs = tabBar.viewControllers();
    auto activeTab = SettingsModel::getSettingsValueForKey(SettingsKeys::activeTab).integer();
    // An out-of-range stored index, such as 12 with 11 tabs, gives an empty title, and
    // willEndCustomizing then stores no new active position.
    _activeTabTitle = activeTab >= 0 && activeTab < static_cast<std::int64_t>(tabs.size())
                          ? identifierOf(tabs[static_cast<std::size_t>(activeTab)])
                          : std::string();
    if (auto bar = tabBar.customizingNavigationBar()) {
        bar->setBarStyle(BarStyle::Black);
        bar->setTintColor(tint);
        // Systems from 5.0 get the background picture; earlier ones get the tag and a redraw.
        if (SystemVersion::isAtLeast("5.0")) {
            VelaNavigationBarDrawing::setBackgroundPicture(*bar);
        } else {
            VelaNavigationBarDrawing::redrawAsCustomBar(*bar);
        }
    }
}

void VelaTabs::willEndCustomizing(TabBarController& tabBar,
                                  const std::vector<std::shared_ptr<ViewController>>& viewControllers,
                                  bool changed) const {
    // An arrangement the reader did not change writes nothing and leaves the More stack as it is.
    if (!changed) {
        return;
    }
    std::vector<std::string> identifiers;
    for (const auto& tab : viewControllers) {
        identifiers.push_back(identifierOf(tab));
    }
    SettingsModel::setSettingsValueForKey(SettingsKeys::tabBarOrder, TabBarOrder::valueOf(identifiers));
    for (std::size_t position = 0; position < identifiers.size(); ++position) {
        // If the active tab was third and is moved to first, the stored active index becomes 0.
        if (!_activeTabTitle.empty() && identifiers[position] == _activeTabTitle) {
            SettingsModel::setSettingsValueForKey(SettingsKeys::activeTab, static_cast<int>(position));
        }
    }
    // A failed write shows the alert; the values set above are not undone.
    if (!UserDefaults::standardUserDefaults()->synchronize()) {
        ChangeNotSavedAlert::show();
    }
    // Returns the More stack to its list, without animation.
    tabBar.moreNavigationController()->popToRootViewControllerAnimated(false);
}

void VelaTabs::rememberSelectedTab(const TabBarController& tabBar) {
    auto selected = std::dynamic_pointer_cast<NavigationController>(tabBar.selectedViewController());
    int index = tabBar.selectedIndex();
    int count = static_cast<int>(tabBar.viewControllers().size());
    const TabDescription* tab = selected ? VelaTabTable::tabWithIdentifier(selected->title()) : nullptr;
    // A title with no table entry counts as remembered. Only an entry with rememberedAtTermination
    // false is skipped, so quitting on Live keeps the index stored before.
    bool remembered = !tab || tab->rememberedAtTermination;
    // A selection that is not a navigation controller, or an index outside the bar's tabs, leaves
    // the stored tab unchanged.
    if (selected && index >= 0 && index < count && remembered) {
        SettingsModel::setSettingsValueForKey(SettingsKeys::activeTab, index);
    }
}

// MARK: Finding tabs

int VelaTabs::indexOfTab(const TabBarController& tabBar, const std::string& identifier) {
    const auto& tabs = tabBar.viewControllers();
    for (std::size_t index = 0; index < tabs.size(); ++index) {
        // The first tab whose title matches wins.
        if (identifierOf(tabs[index]) == identifier) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

std::string VelaTabs::identifierOf(const std::shared_ptr<ViewController>& tab) {
    // A null tab gives an empty string.
    return tab ? tab->title() : std::string();
}

const VelaTabs::Tab* VelaTabs::tabWithIdentifier(const std::string& identifier) const {
    for (const Tab& tab : _tabs) {
        // Searches the tabs built by create, not the bar, so the saved order does not affect the
        // result; before create it finds nothing.
        if (tab.description->identifier == identifier) {
            return &tab;
        }
    }
    return nullptr;
}

std::shared_ptr<NavigationController> VelaTabs::navigationControllerOf(const std::string& identifier) const {
    const Tab* tab = tabWithIdentifier(identifier);
    return tab ? tab->navigation : nullptr;
}

std::vector<std::shared_ptr<NavigationController>> VelaTabs::navigationControllersInDefaultOrder() const {
    std::vector<std::shared_ptr<NavigationController>> navigations;
    for (const Tab& tab : _tabs) {
        // Copies in _tabs order, which is the table's order when create ran.
        navigations.push_back(tab.navigation);
    }
    return navigations;
}
