/*
 * Answers the simulator page's requests for web resources. A file: address is read from a stored
 * page's folder. Any other address is first put in WebPageReferences' canonical form so it can be
 * matched against the set that permit stores. A fetch then passes these checks in order: plain
 * http, a host in the current host map that is not loopback, not a control address, and present in
 * the permitted set. Only then is a blocking request made. The lock is held only while the set is
 * read or replaced.
 */
#include "app/browser/WebResourceRelay.h"

#include <algorithm>
#include <cctype>

#include "app/browser/WebPageReferences.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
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

std::string typeOfFile(const std::string& name) {
    // Without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken as the
    // extension.
    std::string extension = name.substr(name.rfind('.') + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "png") return "image/png";
    if (extension == "gif") return "image/gif";
    if (extension == "css") return "text/css";
    return "application/octet-stream";
}

// A stored page's resources lie in documents folder + "/<pageId>/<file>":
// only such a file is served, by a plain name in a folder of digits.
WebResourceRelay::Answer storedPageFile(const std::string& url) {
    const std::string folder = "file://" + platform::Home::documentsDirectory() + "/";
    if (url.compare(0, folder.size(), folder) != 0) {
        return refused(400, "\"" + url + "\" is no stored page's file");
    }
    std::string rest = url.substr(folder.size());
    std::size_t slash = rest.find('/');
    std::string pageId = rest.substr(0, slash);
    std::string name = slash == std::string::npos ? "" : rest.substr(slash + 1);
    bool plainName = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\%?#") == std::string::npos;
    if (pageId.empty() || pageId.find_first_not_of("0123456789") != std::string::npos || !plainName) {
        return refused(400, "\"" + url + "\" is no stored page's file");
    }
    auto bytes = platform::FileManager::contentsAtPath(platform::FileManager::join(folder.substr(7) + pageId, name));
    if (!bytes) {
        return refused(404, "no such stored file");
    }
    return {200, std::string(bytes->begin(), bytes->end()), typeOfFile(name), ""};
}

}  // namespace

void WebResourceRelay::permit(const std::vector<std::string>& addresses) {
    std::set<std::string> permitted;
    for (const auto& address : addresses) {
        // Each address is resolved as fetch resolves its own, so the two forms compare equal. The
        // set is built before taking the lock and then swapped in whole.
        permitted.insert(WebPageReferences::resolve(address));
    }
    std::lock_guard lock(_mutex);
    _permitted = std::move(permitted);
}

bool WebResourceRelay::isControlAddress(const std::string& url) {
    // The path is decoded, freed of dot segments and lowered before the comparison, so
    // "/%5FNewsroom/x" and "/a/../_newsroom" both count. An address that does not parse gives an
    // empty path and does not count.
    std::string path = WebPageReferences::decodedPath(url);
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path == "/_newsroom" || path.rfind("/_newsroom/", 0) == 0;
}

WebResourceRelay::Answer WebResourceRelay::fetch(const std::string& url) const {
    if (url.rfind("file:", 0) == 0) {
        return storedPageFile(url);
    }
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
        // The lock is released before the request, so permit does not wait on a slow host.
        if (!_permitted.contains(address)) {
            return refused(403, "no web page on screen refers to \"" + url + "\"");
        }
    }
    platform::URLConnection::Result result = platform::URLConnection::sendSynchronousRequest(
        platform::URLRequest(address, 15));
    if (!result.response) {
        return refused(502, "\"" + host + "\" cannot be reached");
    }
    // The host's own status and type are passed on as they come, error statuses included; only a
    // missing response becomes 502.
    return {result.response->statusCode(), std::string(result.data.begin(), result.data.end()),
            result.response->MIMEType(), ""};
}
