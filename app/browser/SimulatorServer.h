#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/ConnectionLimits.h"
#include "app/browser/SimulatorFiles.h"

class MainThreadHandOver;
class PictureShelf;

// The simulator's web server: the page, the screen as JSON, the actions of the
// person at the page, and the pictures, fonts and web page resources the page
// draws with. Everything that touches the application is handed to the main
// thread; the server's own threads only read files and relay web resources.
//
// Only its own address may use it: a request whose Host is not that address
// (or a loopback name with its port), or that comes from a page of another
// origin, is refused with 403. Given a secret token (when it listens beyond
// loopback), every request must also carry it: in the address first
// ("/?token=..."), then in the cookie the answer to that sets.
// What one connection may send is bounded by ConnectionLimits.
class SimulatorServer {
public:
    struct Reply {
        int status = 200;
        std::string body;  // JSON
        // For the screen: the addresses the web pages on it refer to, which
        // alone the page may have fetched through the program.
        std::vector<std::string> webResources;
    };
    struct Application {
        std::function<Reply()> screen;                      // on the main thread
        std::function<Reply(const std::string& body)> act;  // on the main thread
        // For the side panel, on the main thread: the events numbered above
        // `after` with the journey done so far, and the newsroom's faults.
        std::function<Reply(long after)> events;
        std::function<Reply()> faults;
        // On the server's thread: waits for the phone to change after the
        // change numbered `seen` (or for a while), and answers the latest
        // change's number. Without it the page polls.
        std::function<long(long seen)> waitForChange;
    };

    SimulatorServer(MainThreadHandOver& handOver, const PictureShelf& pictures, Application application,
                    SimulatorFiles files = SimulatorFiles(), ConnectionLimits limits = ConnectionLimits());
    ~SimulatorServer();  // stops
    SimulatorServer(const SimulatorServer&) = delete;
    SimulatorServer& operator=(const SimulatorServer&) = delete;

    // Listens on `port` (0: a free one) of `address`; answers whether it does.
    // With a `token`, requests without it are refused.
    bool start(const std::string& address, int port, const std::string& token = "");
    void stop();
    int port() const;
    std::string address() const;  // "http://127.0.0.1:PORT/", with "?token=..." when it has one
    // The addresses other devices open it at: listening on every interface,
    // one for each of the machine's interface addresses; else address().
    std::vector<std::string> addresses() const;
    // Connections being served now.
    int openConnections() const;

    struct Implementation;

private:
    std::unique_ptr<Implementation> _implementation;
};
