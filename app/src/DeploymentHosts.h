#pragma once

#include <string>
#include <vector>

// The deployment's host names (the package's hosts.plist) and where the
// application's requests for them go.
class DeploymentHosts {
public:
    static std::vector<std::string> names();

    // Sends every deployment host, and `moreHosts`, to host:port.
    static void mapTo(const std::string& host, int port, const std::vector<std::string>& moreHosts = {});

    // "http://127.0.0.1:8080" → mapTo("127.0.0.1", 8080); false for an address without a host.
    static bool mapToNewsroomAt(const std::string& url);
};
