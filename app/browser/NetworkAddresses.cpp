/*
 * Walks the getifaddrs list once and turns the address of each interface that is up into text:
 * IPv4 always, and IPv6 only when asked. Repeats within a group are dropped. It returns the
 * outward addresses in interface order, followed by the loopback ones; a getifaddrs failure gives
 * an empty list.
 */
#include "app/browser/NetworkAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace {

// The interface's address as text; empty for one that is left out.
std::string textOf(const sockaddr* address, bool withIPv6, bool& loopback) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto& inet = reinterpret_cast<const sockaddr_in&>(*address);
        ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text);
        loopback = (ntohl(inet.sin_addr.s_addr) >> 24) == 127;
        return text;
    }
    if (address->sa_family == AF_INET6 && withIPv6) {
        const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(*address);
        if (IN6_IS_ADDR_LINKLOCAL(&inet6.sin6_addr)) {
            return {};
        }
        ::inet_ntop(AF_INET6, &inet6.sin6_addr, text, sizeof text);
        loopback = IN6_IS_ADDR_LOOPBACK(&inet6.sin6_addr);
        // The brackets let a port follow the address, as in [::1]:8080.
        return "[" + std::string(text) + "]";
    }
    return {};
}

}  // namespace

std::vector<std::string> NetworkAddresses::ofInterfaces(bool withIPv6) {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        return {};
    }
    std::vector<std::string> outward;
    std::vector<std::string> loopbacks;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // Entries with no address, and interfaces that are down, are skipped.
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP)) {
            continue;
        }
        bool loopback = false;
        std::string text = textOf(entry->ifa_addr, withIPv6, loopback);
        std::vector<std::string>& list = loopback ? loopbacks : outward;
        // Repeats are checked only within the chosen list; an empty text means textOf left the
        // address out.
        if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) {
            list.push_back(text);
        }
    }
    ::freeifaddrs(interfaces);
    outward.insert(outward.end(), loopbacks.begin(), loopbacks.end());
    return outward;
}
