/*
 * Holds a set of lower-cased host names plus one target host and port, and turns a host name into
 * a connect rule: empty for loopback, a mapping to the target for a listed name, nothing
 * otherwise. One process-wide map lives in a function-local static behind its own mutex; current()
 * hands out a copy and setCurrent replaces it whole.
 */
#include "platform/foundation/HostMap.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

namespace platform {

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

HostMap& currentMap() {
    static HostMap map;
    return map;
}

}  // namespace

HostMap::HostMap(std::vector<std::string> hostNames, std::string targetHost, int targetPort) {
    setHostNames(hostNames);
    setTarget(std::move(targetHost), targetPort);
}

void HostMap::setHostNames(const std::vector<std::string>& hostNames) {
    _hostNames.clear();
    for (const auto& name : hostNames) {
        addHostName(name);
    }
}

void HostMap::addHostName(const std::string& hostName) {
    if (!hostName.empty()) {
        _hostNames.insert(lowercased(hostName));
    }
}

void HostMap::setTarget(std::string host, int port) {
    _targetHost = std::move(host);
    _targetPort = port;
}

bool HostMap::setTarget(const std::string& hostAndPort) {
    // The last colon splits host from port, so "[::1]:8080" gives host "[::1]" and port 8080;
    // ":80", which has no host, is refused.
    size_t colon = hostAndPort.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    int port = 0;
    const char* begin = hostAndPort.data() + colon + 1;
    const char* end = hostAndPort.data() + hostAndPort.size();
    auto [last, error] = std::from_chars(begin, end, port);
    // The port must fill the rest of the text and lie in 1..65535: "h:", "h:80x" and "h:0" all
    // fail and leave the map unchanged.
    if (error != std::errc() || last != end || port <= 0 || port > 65535) {
        return false;
    }
    setTarget(hostAndPort.substr(0, colon), port);
    return true;
}

bool HostMap::contains(const std::string& hostName) const { return _hostNames.count(lowercased(hostName)) > 0; }

bool HostMap::isLoopback(const std::string& hostName) {
    std::string name = lowercased(hostName);
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]" || name == "::1";
}

std::optional<std::string> HostMap::connectRuleFor(const std::string& hostName) const {
    // Loopback is checked first, so a loopback name is reached directly even when it is in the
    // set.
    if (isLoopback(hostName)) {
        return std::string();
    }
    // A port of 0, the default, means no target was set, so no listed name can be reached yet.
    if (!contains(hostName) || _targetPort <= 0 || _targetHost.empty()) {
        return std::nullopt;
    }
    return hostName + "::" + _targetHost + ":" + std::to_string(_targetPort);
}

HostMap HostMap::current() {
    std::lock_guard lock(currentMutex());
    return currentMap();
}

void HostMap::setCurrent(HostMap map) {
    std::lock_guard lock(currentMutex());
    currentMap() = std::move(map);
}

}  // namespace platform
