#pragma once

#include <string>
#include <vector>

// The addresses of the machine's network interfaces that are up, as a
// browser on another device puts them in an address: "192.168.1.20",
// "[2001:db8::5]". Loopback ones come last; IPv6 link-local ones, which need
// an interface's name to be reached, are left out.
class NetworkAddresses {
public:
    static std::vector<std::string> ofInterfaces(bool withIPv6);
};
