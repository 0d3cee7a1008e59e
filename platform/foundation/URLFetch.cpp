/*
 * Fetches a request whole through a delegate that gathers the response and body into a Result and
 * hands it to the completion once. The gatherer holds a strong reference to itself from start
 * until finish, because the connection holds its delegate only weakly. finish drops that
 * reference, the connection and the completion before calling the completion.
 */
#include "platform/foundation/URLFetch.h"

#include <memory>
#include <utility>

#include "platform/foundation/URLConnectionDelegate.h"

namespace platform {

namespace {

// Keeps itself alive until its connection ends (a connection holds its
// delegate weakly).
class WholeAnswerGatherer : public URLConnectionDelegate, public std::enable_shared_from_this<WholeAnswerGatherer> {
public:
    explicit WholeAnswerGatherer(URLFetch::Completion completion) : _completion(std::move(completion)) {}

    void start(const URLRequest& request) {
        // shared_from_this needs the gatherer to be owned by a shared_ptr already, which fetch's
        // make_shared provides.
        _self = shared_from_this();
        _connection = URLConnection::connectionWithRequest(request, _self);
    }

    void didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) override {
        _result.response = response;
        // Only the body after the latest response is kept.
        _result.data.clear();
    }
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) override {
        _result.data.insert(_result.data.end(), data.begin(), data.end());
    }
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override { finish(); }
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError& error) override {
        // A failure drops any partial response and body, giving the same shape as the synchronous
        // send's error result.
        _result = URLConnection::Result{std::nullopt, {}, error};
        finish();
    }

private:
    void finish() {
        // Moving the self reference into a local keeps the gatherer alive until finish returns.
        auto keepAlive = std::move(_self);
        _connection.reset();
        // With the completion moved out, a second finish finds it empty and calls nothing.
        URLFetch::Completion completion = std::move(_completion);
        if (completion) {
            completion(std::move(_result));
        }
    }

    URLFetch::Completion _completion;
    URLConnection::Result _result;
    std::shared_ptr<URLConnection> _connection;
    std::shared_ptr<WholeAnswerGatherer> _self;
};

}  // namespace

void URLFetch::fetch(const URLRequest& request, Completion completion) {
    std::make_shared<WholeAnswerGatherer>(std::move(completion))->start(request);
}

}  // namespace platform
