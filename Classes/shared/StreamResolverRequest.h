#pragma once

#include <memory>
#include <string>

#include "Classes/shared/StreamReceiver.h"
#include "platform/foundation/URLConnectionDelegate.h"

// One question to the stream resolver service and its answer to one
// receiver. It keeps itself alive until the receiver has been answered.
class StreamResolverRequest : public platform::URLConnectionDelegate,
                              public std::enable_shared_from_this<StreamResolverRequest> {
public:
    // Answers bigger than this are no stream address.
    static constexpr std::size_t maximumAnswerSize = 64 * 1024;

    static void start(const std::string& resolveURL, int progId, std::weak_ptr<StreamReceiver> receiver,
                      double timeoutInterval);

    StreamResolverRequest(int progId, std::weak_ptr<StreamReceiver> receiver);

    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

private:
    void answer(const std::string& streamURL, const std::string& failure = {});

    int _progId;
    std::weak_ptr<StreamReceiver> _receiver;
    std::shared_ptr<StreamResolverRequest> _self;  // until answered
    std::shared_ptr<platform::URLConnection> _connection;
    int _statusCode = 0;
    std::string _body;
};
