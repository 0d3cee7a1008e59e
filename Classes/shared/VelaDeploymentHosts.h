#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The host names the deployment gives the broadcaster's and the platform's
// services, read from the package's hosts.plist (role → host name). Screens
// build their addresses and match their links with these names, so that a
// deployment (or the embedded newsroom) decides where the application goes.
class VelaDeploymentHosts {
public:
    // Roles (keys of hosts.plist).
    static constexpr const char* appStore = "appStore";
    static constexpr const char* webTV = "webTV";
    static constexpr const char* wap = "wap";
    static constexpr const char* mobileWeb = "mobileWeb";
    static constexpr const char* footballStatistics = "footballStatistics";
    static constexpr const char* footballStatisticsWWW = "footballStatisticsWWW";

    // Every role with its host name; empty when the package has no hosts.plist.
    static platform::Value allHosts();
    // The host name of `role`; empty when the package names none.
    static std::string hostForRole(const std::string& role);
};
