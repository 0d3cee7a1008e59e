#include "app/browser/WebResourceRelay.h"

#include <algorithm>
#include <cctype>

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

WebResourceRelay::Answer WebResourceRelay::fetch(const std::string& url) {
    std::string host = httpHostOf(url);
    if (host.empty()) {
        return refused(400, "\"" + url + "\" is no http address");
    }
    if (!platform::HostMap::current().contains(host) || platform::HostMap::isLoopback(host)) {
        return refused(400, "the phone cannot reach \"" + host + "\"");
    }
    platform::URLConnection::Result result =
        platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url, 15));
    if (!result.response) {
        return refused(502, "\"" + host + "\" cannot be reached");
    }
    return {result.response->statusCode(), std::string(result.data.begin(), result.data.end()),
            result.response->MIMEType(), ""};
}
