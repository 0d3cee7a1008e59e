#pragma once

#include <string>
#include <vector>

#include "Classes/shell/TabDescription.h"

// The application's tabs in their default order. Adding a tab is adding one
// entry here (and its root screen's factory in VelaTabTable.cpp); the
// application delegate builds, orders, remembers and opens tabs from this
// table alone.
class VelaTabTable {
public:
    // Tab identifiers the application refers to by name.
    static constexpr const char* articleTab = "articleNavigationController";
    static constexpr const char* videoTab = "videoNavigationController";
    static constexpr const char* onDemandTab = "onDemandNavigationController";
    static constexpr const char* liveTab = "Live";
    static constexpr const char* blogTab = "blogNavigationController";
    static constexpr const char* tipUsTab = "tipUs";
    static constexpr const char* weatherTab = "weatherNavigationController";
    static constexpr const char* moreAppsTab = "moreAppsNavigationController";
    static constexpr const char* feedbackTab = "feedbackViewController";
    static constexpr const char* pushTab = "push";
    static constexpr const char* aboutTab = "aboutNavigationController";

    static constexpr const char* statsTab = "statsNavigationController";
    static constexpr const char* favouriteTab = "favouriteNavigationController";

    static const std::vector<TabDescription>& tabs();

    // The football statistics and favourites tabs, after the others; not in
    // the default set. Change it only while no application is running.
    static void setStatisticsTabsIncluded(bool included);

    // The tab with that identifier; null when there is none.
    static const TabDescription* tabWithIdentifier(const std::string& identifier);

    // The tab a push destination code opens; an unknown or missing code opens News.
    static std::string identifierForPushCode(const std::string& code);
};
