/*
 * Runs an HTTP server on httplib that answers from registered handlers, stored documents and a
 * content folder, while logging requests and playing faults set per route. Implementation keeps
 * all shared state under one mutex. serve is the path every request takes: IncomingRequest reads
 * it, and a body that is not whole is refused. Control paths then go to control, while others are
 * logged and matched to a fault before answer builds the response that FaultyAnswer alters and
 * writes. start binds the server and listens on its own thread; stop wakes every waiting request,
 * stops the server and joins the thread.
 */
#include "newsroom/src/Newsroom.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "newsroom/src/ContentFolder.h"
#include "newsroom/src/ControlGate.h"
#include "newsroom/src/FaultyAnswer.h"
#include "newsroom/src/HTTPDate.h"
#include "newsroom/src/IncomingRequest.h"
#include "newsroom/src/PublicationDates.h"
#include "newsroom/src/ServerConnection.h"
#include "newsroom/src/UploadFolder.h"
#include "platform/foundation/FileManager.h"

namespace newsroom {

namespace {

// Paths beginning with this prefix go to control and are neither logged nor given faults.
const std::string controlPrefix = "/_newsroom/";

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Response notFound() {
    return Response::withBody("<html><body><h1>404 Not Found</h1></body></html>", "text/html; charset=utf-8", 404);
}

void writePlain(httplib::Response& out, int status, const std::string& text) {
    out.status = status;
    out.set_content(text, "text/plain; charset=utf-8");
}

// What a request costs the log: its words, not its body.
std::size_t sizeInLog(const Request& request) {
    // Counts the text of each string plus a fixed cost per string, leaving out the body and parts.
    // The same function is used when an entry is added and when it is removed, so logBytes stays
    // the sum over the entries kept.
    std::size_t size = sizeof(Request) + request.method.size() + request.host.size() + request.path.size() +
                       request.query.size();
    for (const auto& [name, value] : request.headers.fields()) {
        size += name.size() + value.size() + 2 * sizeof(std::string);
    }
    for (const auto& [name, value] : request.parameters) {
        size += name.size() + value.size() + 2 * sizeof(std::string);
    }
    return size;
}

}  // namespace

struct Newsroom::Implementation {
    struct Endpoint {
        std::string method;
        Route route;
        Handler handler;
    };

    // Publication dates are loaded from the file named PublicationDates::listName in the content
    // directory.
    explicit Implementation(std::string directory)
        : content(directory), dates(PublicationDates::load(directory + "/" + PublicationDates::listName)) {}

    ContentFolder content;
    // Null until start succeeds and again after stop; start treats a non-null server as already
    // started.
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;
    std::string address;

    // Guards stopped, dates, faults, endpoints, documents, log and logBytes; it is mutable so
    // const readers can lock it.
    mutable std::mutex mutex;
    // Woken on stop and on every change of faults, so that Slow and Held requests re-check their
    // condition.
    std::condition_variable stopping;
    // True until start, so a request never waits on a newsroom that is not running.
    bool stopped = true;
    PublicationDates dates;
    std::vector<std::pair<Route, Fault>> faults;
    std::vector<Endpoint> endpoints;
    // Keyed by lower-cased host and path; these documents come before the content folder's.
    std::map<std::pair<std::string, std::string>, ContentFolder::Document> documents;
    // The latest requests, as a server keeps its recent log in memory: a
    // long run does not grow by every request it ever served.
    std::deque<Request> log;
    std::size_t logBytes = 0;
    UploadFolder uploads;

    // The order matters: the body is read before anything else, so a refused body never reaches a
    // handler, and control paths are sent off before record, so they are neither logged nor
    // faulted.
    void serve(const httplib::Request& incoming, httplib::Response& out, const httplib::ContentReader* reader) {
        IncomingRequest::Body body = IncomingRequest::Body::Whole;
        Request request = IncomingRequest::read(incoming, reader, uploads.path(), ServerConnection::longestBody, body);
        if (body != IncomingRequest::Body::Whole) {
            refuseBody(request, body, out);
            return;
        }
        if (request.path.rfind(controlPrefix, 0) == 0) {
            control(request, out);
            return;
        }
        Fault fault = record(request);
        if (fault.kind == Fault::Kind::Down) {
            // Down drops the connection without any answer.
            ServerConnection::dropCurrent();
            return;
        }
        if (fault.kind == Fault::Kind::Slow) {
            std::unique_lock lock(mutex);
            // Slow waits up to its milliseconds, but ends at once when the newsroom stops.
            stopping.wait_for(lock, std::chrono::milliseconds(fault.milliseconds), [this] { return stopped; });
        }
        if (fault.kind == Fault::Kind::Held) {
            std::unique_lock lock(mutex);
            // The fault is looked up again on each wake, so the request is held until its route's
            // fault is removed or changed to another kind, or until the newsroom stops.
            stopping.wait(lock, [&] {
                const Fault* current = faultForLocked(request);
                return stopped || !current || current->kind != Fault::Kind::Held;
            });
        }
        // A server error stops the request before any service acts on it, as a
        // failing front end would: a refused post is never stored.
        Response response = fault.kind == Fault::Kind::ServerError    ? FaultyAnswer::serverError()
                            : fault.kind == Fault::Kind::RedirectLoop ? FaultyAnswer::redirectToItself(request)
                                                                      : answer(request);
        // The fault alters the response first; isStopping lets the writing end early once the
        // newsroom stops.
        FaultyAnswer::apply(fault, response);
        FaultyAnswer::write(response, fault, [this] { return isStopping(); }, out);
    }

    // A body that did not arrive whole reaches no service. What is left of it
    // cannot be told from a next request, so the connection closes.
    void refuseBody(const Request& request, IncomingRequest::Body body, httplib::Response& out) {
        // Both outcomes close the connection after the answer. Only a body that is too long is
        // logged, with its declared size.
        ServerConnection::closeAfterAnswer();
        if (body == IncomingRequest::Body::TooLong) {
            record(request);
            writePlain(out, 413,
                       "a request body may have at most " + std::to_string(ServerConnection::longestBody) + " bytes\n");
        } else {
            writePlain(out, 400, "the request body did not arrive whole\n");
        }
    }

    bool isStopping() {
        std::lock_guard lock(mutex);
        return stopped;
    }

    // Logs the request and answers the fault in force for it.
    Fault record(const Request& request) {
        // Only the head, the size and the parameters are copied, so the log never holds bodies or
        // uploaded parts. The size is counted before the lock is taken.
        Request entry;
        entry.method = request.method;
        entry.host = request.host;
        entry.path = request.path;
        entry.query = request.query;
        entry.headers = request.headers;
        entry.bodySize = request.bodySize;
        entry.parameters = request.parameters;
        std::size_t size = sizeInLog(entry);
        std::lock_guard lock(mutex);
        log.push_back(std::move(entry));
        logBytes += size;
        // At most keptRequests entries are kept, and old ones are dropped while the bytes pass
        // keptRequestBytes; the newest entry always stays, however large.
        while (log.size() > keptRequests || (logBytes > keptRequestBytes && log.size() > 1)) {
            logBytes -= sizeInLog(log.front());
            log.pop_front();
        }
        Fault* fault = faultForLocked(request);
        if (!fault) {
            return Fault{};
        }
        // spared lets that many matching requests through before the fault acts. With spared 2,
        // the first two get normal answers and the third gets the fault; the count is decremented
        // in the stored fault itself.
        if (fault->spared > 0) {
            --fault->spared;
            return Fault{};
        }
        return *fault;
    }

    // The fault of the most specific route that matches; the mutex is held.
    Fault* faultForLocked(const Request& request) {
        Fault* fault = nullptr;
        int best = -1;
        for (auto& [route, candidate] : faults) {
            // Only a strictly greater specificity replaces the choice, so on a tie the fault set
            // first wins; best starts at -1 so a route of specificity 0 can still match.
            if (route.matches(request.host, request.path) && route.specificity() > best) {
                best = route.specificity();
                fault = &candidate;
            }
        }
        return fault;
    }

    Response answer(const Request& request) {
        if (Handler handler = endpointFor(request)) {
            try {
                // A handler that throws anything is answered with a server error instead of ending
                // the connection.
                return handler(request);
            } catch (...) {
                return FaultyAnswer::serverError();
            }
        }
        // Without a handler, only GET and HEAD are answered from documents.
        if (request.method != "GET" && request.method != "HEAD") {
            return notFound();
        }
        std::optional<ContentFolder::Document> document = documentFor(request.host, request.path);
        if (!document) {
            return notFound();
        }
        Response response = Response::withBody(std::move(document->body), document->contentType);
        // Every document answer carries Last-Modified from the publication dates matched to its
        // host and path.
        response.headers.set("Last-Modified", HTTPDate::format(publicationDate(request.host, request.path)));
        return response;
    }

    Handler endpointFor(const Request& request) const {
        // The handler is copied out, so it runs after the lock is released.
        std::lock_guard lock(mutex);
        const Endpoint* best = nullptr;
        for (const auto& endpoint : endpoints) {
            // "*" takes any method, and a GET endpoint also answers HEAD. On equal specificity the
            // endpoint registered first is kept.
            bool methodMatches = endpoint.method == "*" || endpoint.method == request.method ||
                                 (endpoint.method == "GET" && request.method == "HEAD");
            if (methodMatches && endpoint.route.matches(request.host, request.path) &&
                (!best || endpoint.route.specificity() > best->route.specificity())) {
                best = &endpoint;
            }
        }
        return best ? best->handler : Handler();
    }

    std::optional<ContentFolder::Document> documentFor(const std::string& host, const std::string& path) const {
        {
            // Stored documents are searched under the lock; the content folder is read after the
            // lock is released.
            std::lock_guard lock(mutex);
            auto found = documents.find({host, path});
            if (found != documents.end()) {
                return found->second;
            }
        }
        return content.documentFor(host, path);
    }

    platform::Date publicationDate(const std::string& host, const std::string& path) const {
        std::lock_guard lock(mutex);
        return dates.dateFor(host, path);
    }

    // Control paths answer the newsroom's own tools only (ControlGate).
    void control(const Request& request, httplib::Response& out) {
        // Built-in commands come before a service's own control endpoint, so a service cannot take
        // over "fault" or "requests".
        std::string command = request.path.substr(controlPrefix.size());
        Handler handler = endpointFor(request);
        // ControlGate decides which control requests are refused, using isNewsroomHost to judge
        // the host; a refusal's headers are copied onto the answer.
        if (auto refusal = ControlGate::refusal(request, command,
                                                [this](const std::string& host) { return isNewsroomHost(host); })) {
            writePlain(out, refusal->status, refusal->body);
            for (const auto& [name, value] : refusal->headers.fields()) {
                out.set_header(name, value);
            }
            return;
        }
        if (command == "fault") {
            std::optional<Fault> fault = Fault::parse(request.parameter("fault"));
            // Both a fault that parses and a route are needed; either one missing gives a 400 with
            // the accepted forms.
            if (!fault || request.parameter("route").empty()) {
                writePlain(out, 400,
                           "expected route=<host>/<path> and fault=<down|slow:MS|500|cut-off|truncated|garbage|held|"
                           "no-last-modified|redirect-loop|endless|wrong-kind|none>\n");
                return;
            }
            setFault(Route::parse(request.parameter("route")), *fault);
            writePlain(out, 200, "ok\n");
        } else if (command == "faults/clear") {
            clearFaults();
            writePlain(out, 200, "ok\n");
        } else if (command == "requests") {
            out.set_content(logText(), "text/plain; charset=utf-8");
        } else if (command == "requests/clear") {
            std::lock_guard lock(mutex);
            log.clear();
            logBytes = 0;
            writePlain(out, 200, "ok\n");
        } else if (handler) {
            // A service's own control path ("/_newsroom/analytics").
            FaultyAnswer::write(answer(request), Fault{}, [] { return false; }, out);
        } else {
            Response missing = notFound();
            out.status = missing.status;
            out.set_content(missing.body, missing.contentType);
        }
    }

    bool isOwnAddress(const std::string& host) const {
        // The bound address and the usual loopback names count as the newsroom's own.
        return host == address || host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
    }

    // The newsroom's own addresses and the deployment hosts it stands in for.
    bool isNewsroomHost(const std::string& host) const {
        if (isOwnAddress(host)) {
            return true;
        }
        std::vector<std::string> names = hostNames();
        // binary_search needs a sorted list, which hostNames returns.
        return std::binary_search(names.begin(), names.end(), host);
    }

    std::vector<std::string> hostNames() const {
        // Hosts come from the content folder, the stored documents and the endpoint routes other
        // than "*" or empty; the list is sorted and duplicates removed.
        std::vector<std::string> names = content.hostNames();
        {
            std::lock_guard lock(mutex);
            for (const auto& [key, document] : documents) {
                names.push_back(key.first);
            }
            for (const auto& endpoint : endpoints) {
                if (endpoint.route.host != "*" && !endpoint.route.host.empty()) {
                    names.push_back(lowercased(endpoint.route.host));
                }
            }
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }

    void setFault(const Route& route, const Fault& fault) {
        {
            std::lock_guard lock(mutex);
            // A fault replaces any fault set for an equal route; kind None only removes it.
            std::erase_if(faults, [&](const auto& entry) { return entry.first == route; });
            if (fault.kind != Fault::Kind::None) {
                faults.emplace_back(route, fault);
            }
        }
        stopping.notify_all();  // held answers go when their fault does
    }

    void clearFaults() {
        {
            std::lock_guard lock(mutex);
            faults.clear();
        }
        stopping.notify_all();
    }

    std::string logText() const {
        std::lock_guard lock(mutex);
        std::string text;
        for (const auto& request : log) {
            // One line per request: method, host, target and body size, oldest first.
            text += request.method + " " + request.host + " " + request.target() + " " +
                    std::to_string(request.bodySize) + "\n";
        }
        return text;
    }
};

Newsroom::Newsroom(std::string contentDirectory)
    : _implementation(std::make_unique<Implementation>(std::move(contentDirectory))) {}

// Stopping in the destructor joins the listener thread before the server it uses is destroyed.
Newsroom::~Newsroom() { stop(); }

std::string Newsroom::defaultContentDirectory() { return VELA_NEWSROOM_CONTENT; }

bool Newsroom::start(int port, const std::string& address) {
    auto& self = *_implementation;
    // A second start returns true without binding again, even for another port or address.
    if (self.server) {
        return true;
    }
    auto server = ServerConnection::makeServer();
    // GET and OPTIONS get no reader, so their body is whatever httplib read; the methods that take
    // a body read it through a reader as it arrives.
    auto serve = [&self](const httplib::Request& incoming, httplib::Response& out) {
        self.serve(incoming, out, nullptr);
    };
    // A body is read by the newsroom as it arrives, not whole by the server first.
    auto serveWithBody = [&self](const httplib::Request& incoming, httplib::Response& out,
                                 const httplib::ContentReader& reader) { self.serve(incoming, out, &reader); };
    server->Get(".*", serve);
    server->Post(".*", serveWithBody);
    server->Put(".*", serveWithBody);
    server->Patch(".*", serveWithBody);
    server->Delete(".*", serveWithBody);
    server->Options(".*", serve);
    // A result of zero or less means the bind failed, and nothing is started.
    int bound = ServerConnection::bind(*server, address, port);
    if (bound <= 0) {
        return false;
    }
    {
        std::lock_guard lock(self.mutex);
        // stopped is cleared before the listener runs, so a Slow or Held wait does not end at
        // once.
        self.stopped = false;
    }
    self.port = bound;
    self.address = address;
    self.server = std::move(server);
    // The thread holds a raw pointer to the server, which stays valid because stop joins the
    // thread before resetting the server.
    self.listener = std::thread([server = self.server.get()] { server->listen_after_bind(); });
    // The server offers no way to wait for it; it is ready once it runs.
    for (int waited = 0; waited < 5000 && !self.server->is_running(); ++waited) {
        // Polls every millisecond for up to 5000 tries, about five seconds, before giving up and
        // reporting whether the server runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return self.server->is_running();
}

void Newsroom::stop() {
    auto& self = *_implementation;
    {
        std::lock_guard lock(self.mutex);
        // stopped is set and waiters are woken before the server stops, so Slow and Held requests
        // return and the server can finish them.
        self.stopped = true;
    }
    self.stopping.notify_all();
    // Calling stop without a running server, or twice, only marks the newsroom stopped.
    if (!self.server) {
        return;
    }
    ServerConnection::stop(*self.server);
    if (self.listener.joinable()) {
        self.listener.join();
    }
    // The server is reset only after the join, so the listener never sees a destroyed server.
    self.server.reset();
    self.port = 0;
}

bool Newsroom::isRunning() const { return _implementation->server && _implementation->server->is_running(); }

int Newsroom::port() const { return _implementation->port; }

bool Newsroom::isOwnAddress(const std::string& host) const { return _implementation->isOwnAddress(host); }

const std::string& Newsroom::contentDirectory() const { return _implementation->content.directory(); }

std::vector<std::string> Newsroom::hostNames() const { return _implementation->hostNames(); }

void Newsroom::handle(const std::string& method, const Route& route, Handler handler) {
    std::lock_guard lock(_implementation->mutex);
    // An endpoint added later does not replace an earlier one with the same specificity;
    // endpointFor keeps the first.
    _implementation->endpoints.push_back({method, route, std::move(handler)});
}

void Newsroom::setDocument(const std::string& host, const std::string& path, std::string body,
                           std::string contentType) {
    if (contentType.empty()) {
        // An empty content type is derived from the path.
        contentType = ContentFolder::contentTypeFor(path);
    }
    std::lock_guard lock(_implementation->mutex);
    // The host is lower-cased so it matches request.host as IncomingRequest sets it.
    _implementation->documents[{lowercased(host), path}] = {std::move(body), std::move(contentType)};
}

void Newsroom::removeDocument(const std::string& host, const std::string& path) {
    std::lock_guard lock(_implementation->mutex);
    _implementation->documents.erase({lowercased(host), path});
}

void Newsroom::setLastModified(const Route& route, platform::Date date) {
    std::lock_guard lock(_implementation->mutex);
    _implementation->dates.set(route, date);
}

void Newsroom::setFault(const Route& route, Fault fault) { _implementation->setFault(route, fault); }

void Newsroom::clearFaults() { _implementation->clearFaults(); }

std::vector<std::pair<Route, Fault>> Newsroom::faults() const {
    std::lock_guard lock(_implementation->mutex);
    return _implementation->faults;
}

void Newsroom::setUploadFolder(const std::string& folder) { _implementation->uploads.use(folder); }

std::vector<Request> Newsroom::requests() const {
    std::lock_guard lock(_implementation->mutex);
    // A copy is taken under the lock, oldest request first, so callers can read it while new
    // requests arrive.
    return {_implementation->log.begin(), _implementation->log.end()};
}

std::vector<Request> Newsroom::requestsFor(const std::string& host, const std::string& path) const {
    std::vector<Request> matching;
    for (auto& request : requests()) {
        // The host given is lower-cased before it is compared; the path must match exactly.
        if (request.host == lowercased(host) && request.path == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

void Newsroom::clearRequests() {
    std::lock_guard lock(_implementation->mutex);
    _implementation->log.clear();
}

}  // namespace newsroom
