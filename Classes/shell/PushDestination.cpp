#include "Classes/shell/PushDestination.h"

#include <map>

std::string PushDestination::navigationControllerTitleForDestination(const std::string& code) {
    static const std::map<std::string, std::string> tabs = {
        {"a", "articleNavigationController"},  {"s", "onDemandNavigationController"},
        {"b", "blogNavigationController"},     {"v", "videoNavigationController"},
        {"fa", "moreAppsNavigationController"}, {"nkl", "Live"},
    };
    auto found = tabs.find(code);
    return found != tabs.end() ? found->second : "articleNavigationController";
}
