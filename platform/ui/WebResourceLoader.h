#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

namespace platform {

class URLConnection;

// Fetches what a page needs besides itself (pictures, scripts, style sheets,
// frames), all at once over the platform's asynchronous HTTP, and tells its
// completion once every fetch has ended. A fetch that fails or is answered
// with an error status simply has no body. Dropping or cancelling the loader
// stops the fetches and the completion is not told.
class WebResourceLoader : public std::enable_shared_from_this<WebResourceLoader> {
public:
    // The bodies of the successful fetches, by the address asked for.
    using Completion = std::function<void(const std::map<std::string, Data>& bodies)>;

    static std::shared_ptr<WebResourceLoader> load(const std::vector<URLRequest>& requests, Completion completion);
    ~WebResourceLoader();

    void cancel();
    bool isLoading() const { return _remaining > 0; }

    struct Fetch;
    struct Private {};
    WebResourceLoader(Private, Completion completion);

private:
    void fetchDidEnd(const std::string& URL, int status, Data body);

    Completion _completion;
    std::vector<std::shared_ptr<Fetch>> _fetches;
    std::vector<std::shared_ptr<URLConnection>> _connections;
    std::map<std::string, Data> _bodies;
    std::size_t _remaining = 0;
};

}  // namespace platform
