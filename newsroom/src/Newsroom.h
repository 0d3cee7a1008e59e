#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "newsroom/src/Fault.h"
#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"
#include "newsroom/src/Route.h"
#include "platform/foundation/Date.h"

namespace newsroom {

// The stand-in for the broadcaster's servers: one HTTP server on a loopback
// port that answers for every deployment host name, choosing the content
// folder by the request's "Host". It serves the content's documents (with
// "Last-Modified" from their publication dates, HEAD and 404), live endpoints
// registered in C++, and misbehaves on request (faults). It keeps a log of
// the requests it saw.
//
// Control from outside the process goes through paths under "/_newsroom/" on
// the newsroom's own address or any host it stands in for (not logged, never
// faulty). Those that change something take a POST only, and none answers a
// page of another origin (ControlGate):
//   POST /_newsroom/fault?route=m.vela.test/rss/news.xml&fault=slow:2000
//   POST /_newsroom/faults/clear
//   GET  /_newsroom/requests            the log, one request a line
//   POST /_newsroom/requests/clear
// and any other "/_newsroom/..." path a service registered as an endpoint.
//
// Every member is thread-safe; handlers run on the server's threads.
class Newsroom {
public:
    using Handler = std::function<Response(const Request&)>;

    explicit Newsroom(std::string contentDirectory = defaultContentDirectory());
    ~Newsroom();  // stops
    Newsroom(const Newsroom&) = delete;
    Newsroom& operator=(const Newsroom&) = delete;

    static std::string defaultContentDirectory();  // the content shipped with the sources

    // Listens on `port` (0: a free one) of `address`; answers whether it does.
    bool start(int port = 0, const std::string& address = "127.0.0.1");

    // Whether a request's host (as Request has it) names the newsroom itself
    // rather than a deployment host: its own pages answer only there.
    bool isOwnAddress(const std::string& host) const;
    void stop();
    bool isRunning() const;
    int port() const;
    const std::string& contentDirectory() const;

    // Every host name it answers for: the content's folders and the hosts of
    // registered documents and endpoints.
    std::vector<std::string> hostNames() const;

    // Live endpoints for one method ("*": any). A GET endpoint also answers HEAD. The most specific
    // route wins; endpoints go before the content's documents.
    void handle(const std::string& method, const Route& route, Handler handler);

    // A document held in memory, served as if it were in the content folder.
    void setDocument(const std::string& host, const std::string& path, std::string body, std::string contentType = {});
    void removeDocument(const std::string& host, const std::string& path);
    void setLastModified(const Route& route, platform::Date date);

    void setFault(const Route& route, Fault fault);
    void clearFaults();
    // Every fault in force, however it was set.
    std::vector<std::pair<Route, Fault>> faults() const;

    // Where long parts of uploads are written as they arrive (leftovers of an
    // earlier run there are removed). Without one, a temporary folder of the
    // newsroom's own, removed when it goes.
    void setUploadFolder(const std::string& folder);

    // The requests since the log was last cleared, the latest `keptRequests`
    // of them, and no more than take `keptRequestBytes` of heads and fields.
    static constexpr std::size_t keptRequests = 4096;
    static constexpr std::size_t keptRequestBytes = 16 * 1024 * 1024;
    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& host, const std::string& path) const;
    void clearRequests();

    struct Implementation;

private:
    std::unique_ptr<Implementation> _implementation;
};

}  // namespace newsroom
