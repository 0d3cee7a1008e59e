/*
 * Fetches a list of requests at once and hands the successful bodies, keyed by address, to one
 * completion after every fetch has ended. Each request gets a Fetch delegate that gathers its
 * status and body and reports through a weak pointer, so late callbacks to a dropped loader go
 * nowhere. A count of outstanding fetches decides when the completion runs; cancel, also run by
 * the destructor, stops the connections and drops the completion.
 */
#include "platform/ui/WebResourceLoader.h"

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLConnectionDelegate.h"

namespace platform {

struct WebResourceLoader::Fetch : URLConnectionDelegate {
    std::weak_ptr<WebResourceLoader> loader;
    std::string URL;
    int status = 0;
    Data body;

    void didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) override {
        status = response.statusCode();
    }
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) override {
        body.insert(body.end(), data.begin(), data.end());
    }
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override {
        if (auto owner = loader.lock()) {
            owner->fetchDidEnd(URL, status, std::move(body));
        }
    }
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError&) override {
        if (auto owner = loader.lock()) {
            owner->fetchDidEnd(URL, 0, {});
        }
    }
};

WebResourceLoader::WebResourceLoader(Private, Completion completion) : _completion(std::move(completion)) {}

WebResourceLoader::~WebResourceLoader() { cancel(); }

std::shared_ptr<WebResourceLoader> WebResourceLoader::load(const std::vector<URLRequest>& requests,
                                                           Completion completion) {
    auto loader = std::make_shared<WebResourceLoader>(Private{}, std::move(completion));
    // With no requests no fetch ever ends, so the completion is never called.
    loader->_remaining = requests.size();
    for (const auto& request : requests) {
        auto fetch = std::make_shared<Fetch>();
        fetch->loader = loader;
        fetch->URL = request.URL();
        loader->_fetches.push_back(fetch);
        loader->_connections.push_back(URLConnection::connectionWithRequest(request, fetch));
    }
    return loader;
}

void WebResourceLoader::cancel() {
    for (const auto& connection : _connections) {
        connection->cancel();
    }
    _connections.clear();
    _remaining = 0;
    _completion = nullptr;
}

void WebResourceLoader::fetchDidEnd(const std::string& URL, int status, Data body) {
    // After cancel or completion the count is 0, so any later report is ignored.
    if (_remaining == 0) {
        return;
    }
    if (URLResponse::isSuccessStatusCode(status)) {
        // Two requests for the same address share one entry; the last success to arrive wins.
        _bodies[URL] = std::move(body);
    }
    if (--_remaining == 0) {
        // keep holds the loader alive while the completion runs, in case it drops the last
        // reference; moving the completion out means it runs once.
        auto keep = shared_from_this();
        auto completion = std::move(_completion);
        _connections.clear();
        if (completion) {
            completion(_bodies);
        }
    }
}

}  // namespace platform
