#include "app/browser/WebResourceRelay.h"

#include <algorithm>
#include <cctype>

#include "app/browser/WebPageReferences.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace {

WebResourceRelay::Answer refused(int status, std::string reason) { return {status, "", "", std::move(reason)}; }

// The host of an "http://host[:port]/..." address, lower case; empty for anything else.
std::string httpHostOf(const std::string& url) {
    const std::string scheme = "http://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) {
        return "";
    }
    std::size_t end = url.find_first_of(":/?#", scheme.size());
    std::string host = url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    if (host.find('@') != std::string::npos) {
        return "";
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

}  // namespace

void WebResourceRelay::permit(const std::vector<std::string>& addresses) {
    std::set<std::string> permitted;
    for (const auto& address : addresses) {
        permitted.insert(WebPageReferences::resolve(address));
    }
    std::lock_guard lock(_mutex);
    _permitted = std::move(permitted);
}

bool WebResourceRelay::isControlAddress(const std::string& url) {
    std::string path = WebPageReferences::decodedPath(url);
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path == "/_newsroom" || path.rfind("/_newsroom/", 0) == 0;
}

WebResourceRelay::Answer WebResourceRelay::fetch(const std::string& url) const {
    std::string address = WebPageReferences::resolve(url);
    std::string host = httpHostOf(address);
    if (host.empty()) {
        return refused(400, "\"" + url + "\" is no http address");
    }
    if (!platform::HostMap::current().contains(host) || platform::HostMap::isLoopback(host)) {
        return refused(400, "the phone cannot reach \"" + host + "\"");
    }
    if (isControlAddress(address)) {
        return refused(403, "the newsroom's control addresses are not relayed");
    }
    {
        std::lock_guard lock(_mutex);
        if (!_permitted.contains(address)) {
            return refused(403, "no web page on screen refers to \"" + url + "\"");
        }
    }
    platform::URLConnection::Result result =
        platform::URLConnection::sendSynchronousRequest(platform::URLRequest(address, 15));
    if (!result.response) {
        return refused(502, "\"" + host + "\" cannot be reached");
    }
    return {result.response->statusCode(), std::string(result.data.begin(), result.data.end()),
            result.response->MIMEType(), ""};
}
