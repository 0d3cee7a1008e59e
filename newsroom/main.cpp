/*
 * Starts the local server. It reads the port, address, content folder, data folder and fault
 * options, installs the services and applies each fault. It then listens and waits for SIGINT or
 * SIGTERM before stopping. An unreadable fault ends it with status 2, a failed listen with status
 * 1, and a signal with status 0.
 */
#include <csignal>
#include <iostream>

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/NewsroomServices.h"
#include "platform/foundation/CommandLine.h"

namespace {

// "m.vela.test/rss/news.xml=slow:2000"
bool addFault(newsroom::Newsroom& server, const std::string& text) {
    // Splitting at the last "=" leaves any earlier "=" in the route part; for "h/p=slow:2000" the
    // fault is "slow:2000" and the route is "h/p".
    size_t equals = text.rfind('=');
    if (equals == std::string::npos) {
        return false;
    }
    std::optional<newsroom::Fault> fault = newsroom::Fault::parse(text.substr(equals + 1));
    if (!fault) {
        return false;
    }
    server.setFault(newsroom::Route::parse(text.substr(0, equals)), *fault);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    platform::CommandLine app("vela-newsroom: the stand-in for the broadcaster's servers");
    int port = 8080;
    std::string address = "127.0.0.1";
    std::string content = newsroom::Newsroom::defaultContentDirectory();
    std::vector<std::string> faults;
    std::string data;
    app.addOption("--port", port, "port to listen on (0: any free port)").showingDefault();
    app.addOption("--address", address, "address to listen on").showingDefault();
    app.addOption("--content", content, "content folder, one folder per host name").showingDefault();
    app.addOption("--data", data, "folder for the services' records (push subscriptions); none: kept in memory");
    app.addOption("--fault", faults,
                  "misbehave on a path: HOST/PATH=down|slow:MS|500|cut-off|truncated|garbage|no-last-modified|held, "
                  "optionally followed by :after:N (the first N requests are answered)");
    // When parse returns a status, main returns it before anything else is set up.
    if (std::optional<int> status = app.parse(argc, argv)) {
        return *status;
    }

    // The signals are taken by sigwait below, not by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The signals are blocked before the server starts so that any threads it creates inherit the
    // mask; the signals then stay pending until sigwait takes them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    newsroom::Newsroom server(content);
    newsroom::installServices(server, data);
    for (const auto& fault : faults) {
        if (!addFault(server, fault)) {
            std::cerr << "vela-newsroom: cannot read the fault \"" << fault << "\"\n";
            return 2;
        }
    }
    if (!server.start(port, address)) {
        std::cerr << "vela-newsroom: cannot listen on " << address << ":" << port
                  << " (is another server using that port?)\n";
        return 1;
    }
    // This uses server.port() rather than port, because "--port 0" lets the system choose the
    // port.
    std::cout << "vela-newsroom: serving " << content << " on http://" << address << ":" << server.port() << " for";
    for (const auto& host : server.hostNames()) {
        std::cout << " " << host;
    }
    std::cout << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
