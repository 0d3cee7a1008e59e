#pragma once

#include <functional>

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

namespace platform {

// A request fetched whole without anyone waiting for it: an asynchronous
// connection gathers the answer (following redirects) and hands it over as
// the synchronous send would have answered it, on the main run loop. What
// a screen uses instead of the synchronous send on the main thread: bind the
// completion weakly (bindWeak), so an answer for a screen that has gone is
// dropped. Main thread only.
class URLFetch {
public:
    using Completion = std::function<void(URLConnection::Result)>;

    static void fetch(const URLRequest& request, Completion completion);
};

}  // namespace platform
