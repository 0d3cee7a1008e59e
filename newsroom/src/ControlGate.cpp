/*
 * Decides whether a request to a control path may go on. refusal checks the Host, then any Origin,
 * then that a state-changing command comes as a POST, and returns the first refusal that applies.
 * The caller passes in the host check, so the gate holds no host names itself.
 */
#include "newsroom/src/ControlGate.h"

#include <algorithm>
#include <cctype>

namespace newsroom {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Response refused(int status, const std::string& reason) {
    return Response::withBody(reason + "\n", "text/plain; charset=utf-8", status);
}

}  // namespace

// Compares exact commands and suffixes: "facebook/revoke" and "requests/clear" change state,
// "analytics" does not.
bool ControlGate::changesState(const std::string& command) {
    return command == "fault" || command == "clear" || endsWith(command, "/clear") || command == "revoke" ||
           endsWith(command, "/revoke");
}

// Keeps only the host of an origin: the part after "://" up to the next "/", without a port,
// lower-cased; a bracketed IPv6 address keeps its brackets. Without a scheme, or with "://" at the
// very start, the result is empty, which refusal treats as foreign.
std::string ControlGate::hostOfOrigin(const std::string& origin) {
    std::size_t scheme = origin.find("://");
    if (scheme == std::string::npos || scheme == 0) {
        return {};
    }
    std::string authority = origin.substr(scheme + 3);
    authority = authority.substr(0, authority.find('/'));
    if (!authority.empty() && authority[0] == '[') {
        authority = authority.substr(0, authority.find(']') + 1);
    } else {
        authority = authority.substr(0, authority.find(':'));
    }
    std::transform(authority.begin(), authority.end(), authority.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return authority;
}

std::optional<Response> ControlGate::refusal(const Request& request, const std::string& command,
                                             const HostCheck& isNewsroomHost) {
    if (request.host.empty() || !isNewsroomHost(request.host)) {
        return refused(403, "control addresses answer only on the newsroom's own host names");
    }
    // Only an Origin that is present is checked; a request without one passes this step.
    if (request.headers.has("Origin")) {
        std::string origin = hostOfOrigin(request.headers.value("Origin"));
        if (origin.empty() || !isNewsroomHost(origin)) {
            return refused(403, "control addresses answer no page of another origin");
        }
    }
    if (changesState(command) && request.method != "POST") {
        Response response = refused(405, "this control address changes the newsroom: send it as a POST");
        // The 405 answer names the one method it accepts.
        response.headers.set("Allow", "POST");
        return response;
    }
    return std::nullopt;
}

}  // namespace newsroom
