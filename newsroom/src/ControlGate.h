#pragma once

#include <functional>
#include <optional>
#include <string>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

// The newsroom's control paths ("/_newsroom/...") are for its own tools: the
// tests, the program, scripts on this machine. Without this gate any page the
// reader opens in a browser could reach them: by a picture's address (a GET),
// by a form or script posted from another site (a foreign "Origin"), or by a
// name of its own that points at the loopback address (a foreign "Host").
// So a control request is refused unless its host is one of the newsroom's,
// and its origin, when it has one, too; and one that changes something must
// be a POST.
class ControlGate {
public:
    using HostCheck = std::function<bool(const std::string& host)>;

    // "fault", "faults/clear", "requests/clear", and any service's ".../clear" or ".../revoke".
    static bool changesState(const std::string& command);

    // The answer refusing the request; none when it may go on. `command` is
    // the path after "/_newsroom/".
    static std::optional<Response> refusal(const Request& request, const std::string& command,
                                           const HostCheck& isNewsroomHost);

    // "http://m.vela.test:8080" → "m.vela.test"; empty for anything else ("null").
    static std::string hostOfOrigin(const std::string& origin);
};

}  // namespace newsroom
