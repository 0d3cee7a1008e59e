#include "Classes/shared/VelaDeploymentHosts.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

platform::Value VelaDeploymentHosts::allHosts() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    if (path.empty()) {
        return platform::Value::dictionary();
    }
    return platform::PropertyList::dictionaryWithContentsOfFile(path);
}

std::string VelaDeploymentHosts::hostForRole(const std::string& role) { return allHosts()[role].string(); }
