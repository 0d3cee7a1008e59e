#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/URLRequest.h"
#include "platform/ui/Error.h"

namespace platform {
class URLConnection;
}

// One request of a social network client, read whole: the completion hears
// the status and the body, or the transport error, once, on the main thread.
// The load keeps itself alive until it ends; cancelling it drops the
// completion unheard.
class SocialHTTPLoad : public platform::URLConnectionDelegate, public std::enable_shared_from_this<SocialHTTPLoad> {
public:
    using Completion =
        std::function<void(int status, const std::string& body, const std::optional<platform::Error>& error)>;

    static std::shared_ptr<SocialHTTPLoad> start(const platform::URLRequest& request, Completion completion);
    void cancel();

    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

private:
    void finish(const std::optional<platform::Error>& error);

    std::shared_ptr<platform::URLConnection> _connection;
    std::shared_ptr<SocialHTTPLoad> _keepAlive;
    Completion _completion;
    int _status = 0;
    std::string _body;
};
