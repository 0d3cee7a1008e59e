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
#include "newsroom/src/FormFields.h"
#include "newsroom/src/HTTPDate.h"
#include "newsroom/src/MultipartParser.h"
#include "newsroom/src/PublicationDates.h"
#include "newsroom/src/ServerConnection.h"

namespace newsroom {

namespace {

const std::string controlPrefix = "/_newsroom/";

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "m.vela.test:8080" → "m.vela.test"; "[::1]:80" → "[::1]".
std::string hostWithoutPort(const std::string& hostHeader) {
    std::string host = hostHeader;
    if (!host.empty() && host[0] == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host = host.substr(0, host.find(':'));
    }
    return lowercased(host);
}

// Fields httplib adds to a request for its handlers; the client did not send them.
bool isServerNote(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

bool isFormBody(const httplib::Request& incoming) {
    return incoming.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

Request requestFrom(const httplib::Request& incoming) {
    Request request;
    request.method = incoming.method;
    request.host = hostWithoutPort(incoming.get_header_value("Host"));
    request.path = incoming.path;
    size_t question = incoming.target.find('?');
    request.query = question == std::string::npos ? std::string() : incoming.target.substr(question + 1);
    for (const auto& [name, value] : incoming.headers) {
        if (platform::HTTPHeaderFields::namesEqual(name, ServerConnection::heldContentTypeHeader)) {
            request.headers.set("Content-Type", value);
        } else if (!isServerNote(name)) {
            request.headers.add(name, value);
        }
    }
    request.bodySize = incoming.body.size();
    std::string declared = incoming.get_header_value("Content-Length");
    if (!declared.empty()) {
        request.bodySize = std::max<std::size_t>(request.bodySize, std::strtoull(declared.c_str(), nullptr, 10));
    }
    // A multipart body is read once, here, and not copied: a large upload is
    // held as the server's body and its parts, nothing more.
    if (auto boundary = MultipartParser::boundaryOf(request.headers.value("Content-Type"))) {
        MultipartParser::Result read = MultipartParser::parse(incoming.body, *boundary);
        request.parts = std::move(read.parts);
        request.partsError = std::move(read.error);
    } else {
        request.body = incoming.body;
    }
    FormFields::add(request.query, request.parameters);
    if (isFormBody(incoming)) {
        FormFields::add(incoming.body, request.parameters);
    }
    return request;
}

Response notFound() {
    return Response::withBody("<html><body><h1>404 Not Found</h1></body></html>", "text/html; charset=utf-8", 404);
}

Response serverError() {
    return Response::withBody("<html><body><h1>500 Internal Server Error</h1></body></html>",
                              "text/html; charset=utf-8", 500);
}

// A moved document whose new address is the one asked for: a client that
// follows it comes back here for ever.
Response redirectToItself(const Request& request) {
    Response response = Response::withBody("<html><body><h1>302 Found</h1></body></html>", "text/html; charset=utf-8",
                                           302);
    response.headers.set("Location", "http://" + request.host + request.target());
    return response;
}

// The same bytes every time, so that a failure they cause can be repeated.
std::string garbageBytes(std::size_t length) {
    std::string bytes(length, '\0');
    std::uint32_t state = 0x9E3779B9u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

// A well-formed answer of another kind than `body`: a clip feed, or a
// property list where a feed was asked for.
Response documentOfAnotherKind(const std::string& body) {
    if (body.find("<rss") == std::string::npos) {
        std::string feed =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
            "<title>Klipp</title>\n";
        for (int clip = 1; clip <= 5; ++clip) {
            std::string id = std::to_string(900000 + clip);
            feed += "<item><title>Klipp " + std::to_string(clip) + "</title><link>http://webtv.vela.test/klipp/" + id +
                    "</link><description>Et klipp</description><pubDate>Tue, 04 Sep 2012 10:00:00 GMT</pubDate>"
                    "<guid>" +
                    id + "</guid><category>Siste</category></item>\n";
        }
        return Response::withBody(feed + "</channel></rss>\n", "application/rss+xml");
    }
    return Response::withBody(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>title</key><string>Klipp</string></dict></plist>\n",
        "application/x-plist");
}

// The body, then the body again, until the client hangs up or the newsroom stops.
void writeEndlessly(const Response& response, const std::string& contentType, std::function<bool()> stopping,
                    httplib::Response& out) {
    out.status = 200;
    auto body = std::make_shared<std::string>(response.body.empty() ? std::string(4096, ' ') : response.body);
    out.set_chunked_content_provider(contentType, [body, stopping](size_t, httplib::DataSink& sink) {
        return !stopping() && sink.write(body->data(), body->size());
    });
}

void writeAnswer(const Response& response, const Fault& fault, std::function<bool()> stopping, httplib::Response& out) {
    out.status = response.status;
    for (const auto& [name, value] : response.headers.fields()) {
        out.set_header(name, value);
    }
    std::string contentType = response.contentType.empty() ? "application/octet-stream" : response.contentType;
    if (fault.kind == Fault::Kind::Endless) {
        writeEndlessly(response, contentType, std::move(stopping), out);
        return;
    }
    if (fault.kind != Fault::Kind::CutOff) {
        out.set_content(response.body, contentType);
        return;
    }
    // Promise more than there is, send the first half, hang up.
    auto body = std::make_shared<std::string>(response.body);
    std::size_t declared = body->size() + 1024;
    std::size_t sent = body->size() / 2;
    out.set_content_provider(declared, contentType, [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset < sent) {
            sink.write(body->data() + offset, sent - offset);
        }
        return false;
    });
}

}  // namespace

struct Newsroom::Implementation {
    struct Endpoint {
        std::string method;
        Route route;
        Handler handler;
    };

    explicit Implementation(std::string directory)
        : content(directory), dates(PublicationDates::load(directory + "/" + PublicationDates::listName)) {}

    ContentFolder content;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;
    std::string address;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = true;
    PublicationDates dates;
    std::vector<std::pair<Route, Fault>> faults;
    std::vector<Endpoint> endpoints;
    std::map<std::pair<std::string, std::string>, ContentFolder::Document> documents;
    // The latest requests, as a server keeps its recent log in memory: a
    // long run does not grow by every request it ever served.
    std::deque<Request> log;

    void serve(const httplib::Request& incoming, httplib::Response& out) {
        Request request = requestFrom(incoming);
        if (request.path.rfind(controlPrefix, 0) == 0) {
            control(request, out);
            return;
        }
        Fault fault = record(request);
        if (fault.kind == Fault::Kind::Down) {
            ServerConnection::dropCurrent();
            return;
        }
        if (fault.kind == Fault::Kind::Slow) {
            std::unique_lock lock(mutex);
            stopping.wait_for(lock, std::chrono::milliseconds(fault.milliseconds), [this] { return stopped; });
        }
        if (fault.kind == Fault::Kind::Held) {
            std::unique_lock lock(mutex);
            stopping.wait(lock, [&] {
                const Fault* current = faultForLocked(request);
                return stopped || !current || current->kind != Fault::Kind::Held;
            });
        }
        // A server error stops the request before any service acts on it, as a
        // failing front end would: a refused post is never stored.
        Response response = fault.kind == Fault::Kind::ServerError    ? serverError()
                            : fault.kind == Fault::Kind::RedirectLoop ? redirectToItself(request)
                                                                      : answer(request);
        applyFault(fault, response);
        writeAnswer(response, fault, [this] { return isStopping(); }, out);
    }

    bool isStopping() {
        std::lock_guard lock(mutex);
        return stopped;
    }

    // Logs the request and answers the fault in force for it.
    Fault record(const Request& request) {
        Request entry;
        entry.method = request.method;
        entry.host = request.host;
        entry.path = request.path;
        entry.query = request.query;
        entry.headers = request.headers;
        entry.bodySize = request.bodySize;
        entry.parameters = request.parameters;
        std::lock_guard lock(mutex);
        log.push_back(std::move(entry));
        if (log.size() > keptRequests) {
            log.pop_front();
        }
        Fault* fault = faultForLocked(request);
        if (!fault) {
            return Fault{};
        }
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
                return handler(request);
            } catch (...) {
                return serverError();
            }
        }
        if (request.method != "GET" && request.method != "HEAD") {
            return notFound();
        }
        std::optional<ContentFolder::Document> document = documentFor(request.host, request.path);
        if (!document) {
            return notFound();
        }
        Response response = Response::withBody(std::move(document->body), document->contentType);
        response.headers.set("Last-Modified", HTTPDate::format(publicationDate(request.host, request.path)));
        return response;
    }

    Handler endpointFor(const Request& request) const {
        std::lock_guard lock(mutex);
        const Endpoint* best = nullptr;
        for (const auto& endpoint : endpoints) {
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

    static void applyFault(const Fault& fault, Response& response) {
        switch (fault.kind) {
            case Fault::Kind::ServerError:
                response = serverError();
                break;
            case Fault::Kind::Truncated:
                response.body.resize(response.body.size() / 2);
                break;
            case Fault::Kind::Garbage:
                response.status = 200;
                response.body = garbageBytes(std::clamp<std::size_t>(response.body.size(), 512, 64 * 1024));
                break;
            case Fault::Kind::NoLastModified:
                response.headers.remove("Last-Modified");
                break;
            case Fault::Kind::WrongKind: {
                Response other = documentOfAnotherKind(response.body);
                response.status = 200;
                response.body = std::move(other.body);
                response.contentType = other.contentType;
                break;
            }
            default:
                break;
        }
    }

    void control(const Request& request, httplib::Response& out) {
        std::string command = request.path.substr(controlPrefix.size());
        if (command == "fault") {
            std::optional<Fault> fault = Fault::parse(request.parameter("fault"));
            if (!fault || request.parameter("route").empty()) {
                out.status = 400;
                out.set_content(
                    "expected route=<host>/<path> and fault=<down|slow:MS|500|cut-off|truncated|garbage|held|"
                    "no-last-modified|redirect-loop|endless|wrong-kind|none>\n",
                    "text/plain");
                return;
            }
            setFault(Route::parse(request.parameter("route")), *fault);
            out.set_content("ok\n", "text/plain");
        } else if (command == "faults/clear") {
            std::lock_guard lock(mutex);
            faults.clear();
            out.set_content("ok\n", "text/plain");
        } else if (command == "requests") {
            out.set_content(logText(), "text/plain; charset=utf-8");
        } else if (command == "requests/clear") {
            std::lock_guard lock(mutex);
            log.clear();
            out.set_content("ok\n", "text/plain");
        } else if (Handler handler = endpointFor(request)) {
            // A service's own control path ("/_newsroom/analytics").
            writeAnswer(answer(request), Fault{}, [] { return false; }, out);
        } else {
            Response missing = notFound();
            out.status = missing.status;
            out.set_content(missing.body, missing.contentType);
        }
    }

    void setFault(const Route& route, const Fault& fault) {
        {
            std::lock_guard lock(mutex);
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
            text += request.method + " " + request.host + " " + request.target() + " " +
                    std::to_string(request.bodySize) + "\n";
        }
        return text;
    }
};

Newsroom::Newsroom(std::string contentDirectory)
    : _implementation(std::make_unique<Implementation>(std::move(contentDirectory))) {}

Newsroom::~Newsroom() { stop(); }

std::string Newsroom::defaultContentDirectory() { return VELA_NEWSROOM_CONTENT; }

bool Newsroom::start(int port, const std::string& address) {
    auto& self = *_implementation;
    if (self.server) {
        return true;
    }
    auto server = ServerConnection::makeServer();
    auto serve = [&self](const httplib::Request& incoming, httplib::Response& out) { self.serve(incoming, out); };
    server->Get(".*", serve);
    server->Post(".*", serve);
    server->Put(".*", serve);
    server->Patch(".*", serve);
    server->Delete(".*", serve);
    server->Options(".*", serve);
    int bound = port == 0 ? server->bind_to_any_port(address) : (server->bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        return false;
    }
    {
        std::lock_guard lock(self.mutex);
        self.stopped = false;
    }
    self.port = bound;
    self.address = address;
    self.server = std::move(server);
    self.listener = std::thread([server = self.server.get()] { server->listen_after_bind(); });
    // The server offers no way to wait for it; it is ready once it runs.
    for (int waited = 0; waited < 5000 && !self.server->is_running(); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return self.server->is_running();
}

void Newsroom::stop() {
    auto& self = *_implementation;
    {
        std::lock_guard lock(self.mutex);
        self.stopped = true;
    }
    self.stopping.notify_all();
    if (!self.server) {
        return;
    }
    ServerConnection::stop(*self.server);
    if (self.listener.joinable()) {
        self.listener.join();
    }
    self.server.reset();
    self.port = 0;
}

bool Newsroom::isRunning() const { return _implementation->server && _implementation->server->is_running(); }

int Newsroom::port() const { return _implementation->port; }

bool Newsroom::isOwnAddress(const std::string& host) const {
    return host == _implementation->address || host == "127.0.0.1" || host == "localhost" || host == "[::1]" ||
           host == "::1";
}

const std::string& Newsroom::contentDirectory() const { return _implementation->content.directory(); }

std::vector<std::string> Newsroom::hostNames() const {
    auto& self = *_implementation;
    std::vector<std::string> names = self.content.hostNames();
    {
        std::lock_guard lock(self.mutex);
        for (const auto& [key, document] : self.documents) {
            names.push_back(key.first);
        }
        for (const auto& endpoint : self.endpoints) {
            if (endpoint.route.host != "*" && !endpoint.route.host.empty()) {
                names.push_back(lowercased(endpoint.route.host));
            }
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void Newsroom::handle(const std::string& method, const Route& route, Handler handler) {
    std::lock_guard lock(_implementation->mutex);
    _implementation->endpoints.push_back({method, route, std::move(handler)});
}

void Newsroom::setDocument(const std::string& host, const std::string& path, std::string body,
                           std::string contentType) {
    if (contentType.empty()) {
        contentType = ContentFolder::contentTypeFor(path);
    }
    std::lock_guard lock(_implementation->mutex);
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

std::vector<Request> Newsroom::requests() const {
    std::lock_guard lock(_implementation->mutex);
    return {_implementation->log.begin(), _implementation->log.end()};
}

std::vector<Request> Newsroom::requestsFor(const std::string& host, const std::string& path) const {
    std::vector<Request> matching;
    for (auto& request : requests()) {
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
