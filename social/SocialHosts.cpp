/*
 * Looks up a host name by role in the main bundle's hosts.plist, reading the file afresh on every
 * call.
 */
#include "social/SocialHosts.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

std::string SocialHosts::host(const std::string& role) {
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path)[role].string();
}
