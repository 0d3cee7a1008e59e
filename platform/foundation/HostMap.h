#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Where the application's requests go. Every deployment host name in the map
// is sent to one target (the newsroom's loopback address and port) while the
// request keeps its own host name; a name outside the map cannot be found, so
// the application never reaches any other server. Loopback addresses
// ("127.0.0.1", "localhost", "[::1]") are reached directly.
//
// A plain value; the one in force is HostMap::current(). Thread-safe.
class HostMap {
public:
    HostMap() = default;
    HostMap(std::vector<std::string> hostNames, std::string targetHost, int targetPort);

    void setHostNames(const std::vector<std::string>& hostNames);
    void addHostName(const std::string& hostName);
    void setTarget(std::string host, int port);
    bool setTarget(const std::string& hostAndPort);  // "127.0.0.1:8080"; false if malformed

    const std::set<std::string>& hostNames() const { return _hostNames; }
    const std::string& targetHost() const { return _targetHost; }
    int targetPort() const { return _targetPort; }

    bool contains(const std::string& hostName) const;
    static bool isLoopback(const std::string& hostName);

    // "host::target:port" for a mapped host (any port of it goes to the
    // target), an empty text for a loopback address, nothing when the host
    // may not be reached.
    std::optional<std::string> connectRuleFor(const std::string& hostName) const;

    static HostMap current();
    static void setCurrent(HostMap map);

    bool operator==(const HostMap&) const = default;

private:
    std::set<std::string> _hostNames;  // lower case
    std::string _targetHost = "127.0.0.1";
    int _targetPort = 0;
};

}  // namespace platform
