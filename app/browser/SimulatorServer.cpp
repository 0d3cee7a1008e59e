#include "app/browser/SimulatorServer.h"

#include <httplib.h>

#include <thread>

#include "app/browser/MainThreadHandOver.h"
#include "app/browser/PictureShelf.h"
#include "app/browser/WebResourceRelay.h"

namespace {

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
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

void refuse(httplib::Response& response, int status, const std::string& reason) {
    response.status = status;
    response.set_content("{\"error\": " + jsonString(reason) + "}", "application/json");
}

bool isLoopbackName(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

struct SimulatorServer::Implementation {
    MainThreadHandOver& handOver;
    const PictureShelf& pictures;
    Application application;
    SimulatorFiles files;
    httplib::Server server;
    std::thread listening;
    std::string listenAddress = "127.0.0.1";
    int port = 0;

    Implementation(MainThreadHandOver& handOver, const PictureShelf& pictures, Application application,
                   SimulatorFiles files)
        : handOver(handOver), pictures(pictures), application(std::move(application)), files(std::move(files)) {}

    // "host:port" as the request names the server.
    bool isOwnHost(const std::string& hostAndPort) const {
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
        std::optional<std::string> bytes = file ? SimulatorFiles::read(*file) : std::nullopt;
        if (!bytes) {
            refuse(response, 404, "no " + what);
            return;
        }
        response.set_content(std::move(*bytes), file->contentType);
    }

    // Runs `work` on the main thread and answers with its reply.
    void onMainThread(httplib::Response& response, const std::function<Reply()>& work) {
        Reply reply{503, "{\"error\": \"the application is shutting down\"}"};
        handOver.perform([&] { reply = work(); });
        response.status = reply.status;
        response.set_header("Cache-Control", "no-store");
        response.set_content(std::move(reply.body), "application/json");
    }

    void route() {
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            if (auto reason = foreignRequest(request)) {
                refuse(response, 403, *reason);
                return httplib::Server::HandlerResponse::Handled;
            }
            response.set_header("X-Content-Type-Options", "nosniff");
            response.set_header("Referrer-Policy", "no-referrer");
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("Content-Security-Policy",
                                "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
                                "script-src 'self'; frame-ancestors 'none'; form-action 'none'");
            serveFile(files.pageFile("index.html"), response, "page");
        });
        server.Get(R"(/page/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            serveFile(files.pageFile(request.matches[1]), response, "such file of the page");
        });
        server.Get(R"(/bundle/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            serveFile(files.bundleImage(request.matches[1]), response, "such picture in the application package");
        });
        server.Get(R"(/picture/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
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
        server.Get("/web-resource", [](const httplib::Request& request, httplib::Response& response) {
            WebResourceRelay::Answer answer = WebResourceRelay::fetch(request.get_param_value("url"));
            if (!answer.refusal.empty()) {
                refuse(response, answer.status, answer.refusal);
                return;
            }
            response.status = answer.status;
            response.set_content(std::move(answer.body), answer.contentType);
        });
        server.Get("/api/screen", [this](const httplib::Request&, httplib::Response& response) {
            onMainThread(response, application.screen);
        });
        server.Post("/api/action", [this](const httplib::Request& request, httplib::Response& response) {
            std::string body = request.body;
            onMainThread(response, [&] { return application.act(body); });
        });
        server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.body.empty()) {
                refuse(response, response.status, response.status == 404 ? "no such address" : "the request failed");
            }
        });
        server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            refuse(response, 500, "the request could not be answered");
        });
    }
};

SimulatorServer::SimulatorServer(MainThreadHandOver& handOver, const PictureShelf& pictures, Application application,
                                 SimulatorFiles files)
    : _implementation(
          std::make_unique<Implementation>(handOver, pictures, std::move(application), std::move(files))) {
    _implementation->route();
}

SimulatorServer::~SimulatorServer() { stop(); }

bool SimulatorServer::start(const std::string& address, int port) {
    auto& implementation = *_implementation;
    implementation.listenAddress = address;
    implementation.port = port == 0 ? implementation.server.bind_to_any_port(address)
                                    : (implementation.server.bind_to_port(address, port) ? port : -1);
    if (implementation.port <= 0) {
        return false;
    }
    implementation.listening = std::thread([&implementation] { implementation.server.listen_after_bind(); });
    return true;
}

void SimulatorServer::stop() {
    auto& implementation = *_implementation;
    implementation.handOver.close();
    implementation.server.stop();
    if (implementation.listening.joinable()) {
        implementation.listening.join();
    }
}

int SimulatorServer::port() const { return _implementation->port; }

std::string SimulatorServer::address() const {
    std::string host = _implementation->listenAddress;
    if (host == "0.0.0.0" || host == "::") {
        host = "127.0.0.1";
    }
    return "http://" + host + ":" + std::to_string(_implementation->port) + "/";
}
