/*
 * Serves the simulator page over HTTP: its files, bundle pictures, screen pictures, fonts, relayed
 * web resources and a small JSON API. Every request first passes a pre-routing check of Host,
 * Origin, Sec-Fetch-Site, the token and unexpected bodies. Only then do the routes run. API work
 * that touches the application is handed to the main thread through onMainThread, while waiting
 * for changes happens on the server's own thread. start binds, records address, port and token in
 * the shared Implementation that the handlers read, and listens on a thread of its own. stop
 * closes the hand-over, stops serving and joins that thread.
 */
#include "app/browser/SimulatorServer.h"

#include <httplib.h>

#include <atomic>
#include <optional>
#include <thread>

#include "app/browser/BoundedHTTPServer.h"
#include "app/browser/MainThreadHandOver.h"
#include "app/browser/NetworkAddresses.h"
#include "app/browser/PictureShelf.h"
#include "app/browser/WebResourceRelay.h"

namespace {

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    quoted += escaped;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

// Every refusal has the same JSON shape, {"error": reason}, whatever its status, so the page can
// always read why.
void refuse(httplib::Response& response, int status, const std::string& reason) {
    response.status = status;
    response.set_content("{\"error\": " + jsonString(reason) + "}", "application/json");
}

bool isLoopbackName(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

// Compares the whole of both, so that the time taken tells nothing of a secret.
bool sameSecret(const std::string& given, const std::string& secret) {
    // An empty secret matches nothing, which also keeps the modulo below from dividing by zero.
    if (secret.empty()) {
        return false;
    }
    // A length mismatch is noted up front, but the loop still runs over all of `given`, wrapping
    // around the secret. The time taken therefore depends only on the given length; for secret
    // "abcd" and given "abc", difference starts at 1 and the answer is false.
    unsigned char difference = given.size() == secret.size() ? 0 : 1;
    for (std::size_t index = 0; index < given.size(); ++index) {
        difference |= static_cast<unsigned char>(given[index] ^ secret[index % secret.size()]);
    }
    return difference == 0;
}

// The value of the cookie `name` in the request's "Cookie" header.
std::string cookie(const httplib::Request& request, const std::string& name) {
    // The header is split at each ';', leading spaces are dropped, and the first pair starting
    // with "name=" gives its value; in "a=1; vela-x=2", the name "vela-x" gives "2". A missing
    // cookie gives "".
    std::string header = request.get_header_value("Cookie");
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        std::string pair = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        pair.erase(0, pair.find_first_not_of(' '));
        if (pair.rfind(name + "=", 0) == 0) {
            return pair.substr(name.size() + 1);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return "";
}

// "" (none seen yet) or up to 18 digits.
std::optional<long> eventNumber(const std::string& text) {
    // A missing "after" counts as 0, asking for everything from the start.
    if (text.empty()) {
        return 0;
    }
    // Only plain digits are accepted, so stol never sees a sign, spaces or a value too long for
    // these checks; "-1" or "12a" is refused.
    if (text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stol(text);
}

bool hasBody(const httplib::Request& request) {
    // A body is announced either by chunked transfer encoding or by a Content-Length above zero; a
    // missing Content-Length reads as 0.
    return request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos ||
           request.get_header_value<std::uint64_t>("Content-Length") > 0;
}

}  // namespace

struct SimulatorServer::Implementation {
    MainThreadHandOver& handOver;
    const PictureShelf& pictures;
    Application application;
    SimulatorFiles files;
    BoundedHTTPServer server;
    WebResourceRelay relay;
    std::thread listening;
    // Set by the listening thread once listen_after_bind returns, so start stops waiting even when
    // listening ended without ever running.
    std::atomic<bool> listenEnded{false};
    std::string listenAddress = "127.0.0.1";
    int port = 0;
    // Empty means no token is asked for, and hasToken lets every request pass.
    std::string token;

    Implementation(MainThreadHandOver& handOver, const PictureShelf& pictures, Application application,
                   SimulatorFiles files, ConnectionLimits limits)
        : handOver(handOver),
          pictures(pictures),
          application(std::move(application)),
          files(std::move(files)),
          server(limits) {}

    // The cookie's name carries the port, so simulators on different ports of one host keep
    // separate cookies; port 8080 gives "vela-morvik-token-8080".
    std::string tokenCookie() const { return "vela-morvik-token-" + std::to_string(port); }

    // Whether the request carries the token, when there is one; the address's
    // token is kept in a cookie for the page's own requests after it.
    bool hasToken(const httplib::Request& request, httplib::Response& response) const {
        // The cookie is checked first; failing that, a "token" query parameter is checked and, on
        // success, stored as an HttpOnly, SameSite=Strict cookie. The page's later requests for
        // scripts, pictures and the API then pass without the query.
        if (token.empty() || sameSecret(cookie(request, tokenCookie()), token)) {
            return true;
        }
        if (!sameSecret(request.get_param_value("token"), token)) {
            return false;
        }
        response.set_header("Set-Cookie", tokenCookie() + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        return true;
    }

    // "host:port" as the request names the server.
    bool isOwnHost(const std::string& hostAndPort) const {
        // The port after the last colon must match exactly, and rfind makes "[::1]:8080" split
        // before "8080"; "localhost:8080" on port 8080 leaves the host "localhost", which is
        // accepted.
        auto colon = hostAndPort.rfind(':');
        if (colon == std::string::npos || hostAndPort.substr(colon + 1) != std::to_string(port)) {
            return false;
        }
        std::string host = hostAndPort.substr(0, colon);
        if (isLoopbackName(host) || host == listenAddress) {
            return true;
        }
        // Widened to every address, the machine's own names cannot be listed.
        return listenAddress == "0.0.0.0" || listenAddress == "::";
    }

    // Answers a refusal's reason, or nothing for a request of the page's own.
    std::optional<std::string> foreignRequest(const httplib::Request& request) const {
        if (!isOwnHost(request.get_header_value("Host"))) {
            return "the request's Host \"" + request.get_header_value("Host") + "\" is not this simulator's address";
        }
        if (request.has_header("Origin")) {
            std::string origin = request.get_header_value("Origin");
            if (origin.rfind("http://", 0) != 0 || !isOwnHost(origin.substr(7))) {
                return "requests from \"" + origin + "\" are refused: only the simulator's own page may use it";
            }
        }
        if (request.get_header_value("Sec-Fetch-Site") == "cross-site") {
            return "requests from other sites are refused";
        }
        return std::nullopt;
    }

    void serveFile(const std::optional<SimulatorFiles::File>& file, httplib::Response& response,
                   const std::string& what) {
        // A file not found and a file that cannot be read both answer 404 with the same reason.
        std::optional<std::string> bytes = file ? SimulatorFiles::read(*file) : std::nullopt;
        if (!bytes) {
            refuse(response, 404, "no " + what);
            return;
        }
        response.set_content(std::move(*bytes), file->contentType);
    }

    // Runs `work` on the main thread and answers with its reply. Work that
    // only looks (the screen) is answered also while an action runs.
    Reply onMainThread(httplib::Response& response, const std::function<Reply()>& work, bool looking = false) {
        Reply reply;
        // Exceptions from the work are caught on the main thread and become a 500 reply with the
        // reason, so one failing action does not end the hand-over.
        auto guarded = [&] {
            try {
                reply = work();
            } catch (const std::exception& failure) {
                std::string reason = "the request could not be done: " + std::string(failure.what());
                reply = {500, "{\"error\": " + jsonString(reason) + "}", {}};
            }
        };
        // Looking work goes through performLooking, so the screen, events and faults can be
        // answered while an action runs; when the hand-over refuses the work, the reply is 503.
        bool ran = looking ? handOver.performLooking(guarded) : handOver.perform(guarded);
        if (!ran) {
            reply = {503, "{\"error\": \"the application is shutting down\"}", {}};
        }
        // Every answer from the main thread is JSON and marked no-store, so the page never sees a
        // stale screen. The reply is also returned so a caller can use its other fields.
        response.status = reply.status;
        response.set_header("Cache-Control", "no-store");
        response.set_content(reply.body, "application/json");
        return reply;
    }

    // The action's body, read up to the largest one taken; none, with the
    // answer given, when it is larger or cannot be read.
    std::optional<std::string> actionBody(const httplib::Request& request, const httplib::ContentReader& reader,
                                          httplib::Response& response) {
        std::size_t largest = server.limits().largestBody;
        std::string body;
        // A declared Content-Length over the limit is refused before anything is read. Reading
        // then counts each chunk, so a chunked body is bounded too; with a limit of 65536, a
        // declared 70000 gets 413 at once.
        bool tooLarge = request.get_header_value<std::uint64_t>("Content-Length") > largest;
        bool read = !tooLarge && reader([&](const char* bytes, std::size_t length) {
            tooLarge = body.size() + length > largest;
            if (!tooLarge) {
                body.append(bytes, length);
            }
            return !tooLarge;
        });
        if (tooLarge) {
            refuseTooLarge(response, "an action is at most " + std::to_string(largest) + " bytes");
        } else if (!read) {
            refuse(response, 400, "the action could not be read whole");
        }
        // A body too large also leaves `read` false, so no body is returned and the caller only
        // has to check for none.
        return read ? std::optional(std::move(body)) : std::nullopt;
    }

    // A refusal before the request's body was read: what is left of it on the
    // connection cannot be taken for another request, so the connection closes.
    static void refuseUnread(httplib::Response& response, int status, const std::string& reason) {
        refuse(response, status, reason);
        // Closing keeps the unread bytes from being parsed as the start of the next request on a
        // kept-alive connection.
        response.set_header("Connection", "close");
    }

    static void refuseTooLarge(httplib::Response& response, const std::string& reason) {
        refuseUnread(response, 413, reason);
    }

    void route() {
        // Order matters: foreign requests and missing tokens are refused before anything else, and
        // bodies on non-POST requests are refused before any route reads them. Every request that
        // passes gets nosniff and no-referrer, and Unhandled hands it on to the routes.
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            if (auto reason = foreignRequest(request)) {
                refuseUnread(response, 403, *reason);
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!hasToken(request, response)) {
                refuseUnread(response, 403,
                             "the simulator's address with its token is needed (as printed when it started)");
                return httplib::Server::HandlerResponse::Handled;
            }
            // Such a body stays unread, so the answer is 413 with the connection closed.
            if (request.method != "POST" && hasBody(request)) {
                refuseTooLarge(response, request.method + " requests carry no body here");
                return httplib::Server::HandlerResponse::Handled;
            }
            response.set_header("X-Content-Type-Options", "nosniff");
            response.set_header("Referrer-Policy", "no-referrer");
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
            // The page may load scripts, styles and pictures only from this server (data: pictures
            // and inline styles also allowed), may not be framed and has no form targets.
            response.set_header("Content-Security-Policy",
                                "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
                                "script-src 'self'; frame-ancestors 'none'; form-action 'none'");
            serveFile(files.pageFile("index.html"), response, "page");
        });
        // The pattern takes a single path segment; pageFile then does the real checking of the
        // name.
        server.Get(R"(/page/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            serveFile(files.pageFile(request.matches[1]), response, "such file of the page");
        });
        server.Get(R"(/bundle/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            serveFile(files.bundleImage(request.matches[1]), response, "such picture in the application package");
        });
        server.Get(R"(/picture/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            // Pictures on screen come from the shelf as PNG bytes by name, not from disk.
            auto png = pictures.png(request.matches[1]);
            if (!png) {
                refuse(response, 404, "no such picture on screen");
                return;
            }
            response.set_content(std::move(*png), "image/png");
        });
        server.Get(R"(/fonts/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            serveFile(files.font(request.matches[1]), response, "such font");
        });
        server.Get("/web-resource", [this](const httplib::Request& request, httplib::Response& response) {
            // A relay answer with a refusal becomes a JSON error with the relay's status;
            // otherwise the fetched body and content type are passed on as they are.
            WebResourceRelay::Answer answer = relay.fetch(request.get_param_value("url"));
            if (!answer.refusal.empty()) {
                refuse(response, answer.status, answer.refusal);
                return;
            }
            response.status = answer.status;
            response.set_content(std::move(answer.body), answer.contentType);
        });
        server.Get("/api/screen", [this](const httplib::Request&, httplib::Response& response) {
            // Only a successful screen hands its web resources to the relay's permit, ahead of the
            // page asking for them through /web-resource.
            Reply reply = onMainThread(response, application.screen, true);
            if (reply.status == 200) {
                relay.permit(reply.webResources);
            }
        });
        server.Get("/api/events", [this](const httplib::Request& request, httplib::Response& response) {
            // The number is checked on the server thread, before any work is handed to the main
            // thread.
            std::optional<long> after = eventNumber(request.get_param_value("after"));
            if (!after) {
                refuse(response, 400, "\"after\" is an event's number, a whole number from 0");
                return;
            }
            if (!application.events) {
                refuse(response, 404, "no events here");
                return;
            }
            onMainThread(response, [&] { return application.events(*after); }, true);
        });
        // A held request: answered when the phone changes, so that an idle
        // page costs nothing between changes.
        server.Get("/api/changes", [this](const httplib::Request& request, httplib::Response& response) {
            std::optional<long> seen = eventNumber(request.get_param_value("after"));
            if (!seen) {
                refuse(response, 400, "\"after\" is a change's number, a whole number from 0");
                return;
            }
            if (!application.waitForChange) {
                refuse(response, 404, "no changes here");
                return;
            }
            // Runs on this server thread, not the main thread, and holds the request until
            // waitForChange returns; the answer is {"change": n}.
            long change = application.waitForChange(*seen);
            response.set_header("Cache-Control", "no-store");
            response.set_content("{\"change\": " + std::to_string(change) + "}", "application/json");
        });
        server.Get("/api/faults", [this](const httplib::Request&, httplib::Response& response) {
            if (!application.faults) {
                refuse(response, 404, "no faults here");
                return;
            }
            onMainThread(response, application.faults, true);
        });
        server.Post("/api/action", [this](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& reader) {
            // None means actionBody has already written the refusal.
            std::optional<std::string> body = actionBody(request, reader, response);
            if (!body) {
                return;
            }
            // An action is handed over as full work, not looking work, since it changes the
            // application.
            onMainThread(response, [&] { return application.act(*body); });
        });
        server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            // Only empty bodies are filled, so a refusal already written keeps its own reason;
            // httplib's bare 404 and 413 get JSON reasons too.
            if (response.body.empty()) {
                refuse(response, response.status,
                       response.status == 404   ? "no such address"
                       : response.status == 413 ? "the request is too large"
                                                : "the request failed");
            }
        });
        server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            // Any exception escaping a handler becomes a JSON 500, the same shape as other
            // refusals.
            refuse(response, 500, "the request could not be answered");
        });
    }
};

SimulatorServer::SimulatorServer(MainThreadHandOver& handOver, const PictureShelf& pictures, Application application,
                                 SimulatorFiles files, ConnectionLimits limits)
    : _implementation(
          std::make_unique<Implementation>(handOver, pictures, std::move(application), std::move(files), limits)) {
    // Routes are installed once, here, before start can listen.
    _implementation->route();
}

// Stopping from the destructor joins the listening thread before Implementation, which it uses, is
// destroyed.
SimulatorServer::~SimulatorServer() { stop(); }

bool SimulatorServer::start(const std::string& address, int port, const std::string& token) {
    auto& implementation = *_implementation;
    // Address and token are stored before binding and listening, so handlers read them already
    // set.
    implementation.listenAddress = address;
    implementation.token = token;
    // bindTo's answer is kept as the port; zero or less means binding failed, and no thread is
    // started.
    implementation.port = implementation.server.bindTo(address, port);
    if (implementation.port <= 0) {
        return false;
    }
    implementation.listenEnded = false;
    // The thread captures Implementation by reference, which stays alive until stop has joined it.
    implementation.listening = std::thread([&implementation] {
        implementation.server.listen_after_bind();
        implementation.listenEnded = true;
    });
    // Until it listens, stopping the server would not end its listening.
    while (!implementation.server.is_running() && !implementation.listenEnded) {
        // Waits until the server runs, or until the listening thread has ended because listening
        // failed; either way start returns true once bound.
        std::this_thread::yield();
    }
    return true;
}

void SimulatorServer::stop() {
    auto& implementation = *_implementation;
    // The hand-over is closed first, so onMainThread calls after this answer 503. Serving then
    // stops, and the listening thread is joined when it is still joinable, so a second stop does
    // nothing more.
    implementation.handOver.close();
    implementation.server.stopServing();
    if (implementation.listening.joinable()) {
        implementation.listening.join();
    }
}

int SimulatorServer::port() const { return _implementation->port; }

int SimulatorServer::openConnections() const { return _implementation->server.openConnections(); }

// On a wildcard address, one URL is listed per interface address, IPv6 ones when listening on
// "::". When none are found, the loopback URL from address() is used.
std::vector<std::string> SimulatorServer::addresses() const {
    const std::string& host = _implementation->listenAddress;
    if (host != "0.0.0.0" && host != "::") {
        return {address()};
    }
    std::string tokenQuery = _implementation->token.empty() ? "" : "?token=" + _implementation->token;
    std::vector<std::string> found;
    for (const auto& interfaceAddress : NetworkAddresses::ofInterfaces(host == "::")) {
        found.push_back("http://" + interfaceAddress + ":" + std::to_string(_implementation->port) + "/" + tokenQuery);
    }
    return found.empty() ? std::vector<std::string>{address()} : found;
}

std::string SimulatorServer::address() const {
    std::string host = _implementation->listenAddress;
    if (host == "0.0.0.0" || host == "::") {
        host = "127.0.0.1";
    }
    std::string tokenQuery = _implementation->token.empty() ? "" : "?token=" + _implementation->token;
    return "http://" + host + ":" + std::to_string(_implementation->port) + "/" + tokenQuery;
}
