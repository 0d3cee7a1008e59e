/*
 * Reads the deployment's host names from the bundle's hosts.plist and points them, with any extra
 * names, at one host and port by replacing the current host map.
 */
#include "app/src/DeploymentHosts.h"

#include "helpers/GXURLBuilder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/PropertyList.h"

std::vector<std::string> DeploymentHosts::names() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    platform::Value hosts = platform::PropertyList::dictionaryWithContentsOfFile(path);
    std::vector<std::string> names;
    // The dictionary's keys are ignored; each non-empty value is a host name.
    for (const auto& [role, host] : hosts.dictionaryRef()) {
        if (!host.string().empty()) {
            names.push_back(host.string());
        }
    }
    return names;
}

void DeploymentHosts::mapTo(const std::string& host, int port, const std::vector<std::string>& moreHosts) {
    std::vector<std::string> all = names();
    all.insert(all.end(), moreHosts.begin(), moreHosts.end());
    platform::HostMap::setCurrent(platform::HostMap(all, host, port));
}

bool DeploymentHosts::mapToNewsroomAt(const std::string& url) {
    GXURLBuilder address(url.find("://") == std::string::npos ? "http://" + url : url);
    if (address.host().empty()) {
        return false;
    }
    mapTo(address.host(), address.port().value_or(80));
    return true;
}
