#pragma once

#include <memory>
#include <string>

namespace newsroom {
class Newsroom;
}

// The newsroom running inside the program, on a free loopback port, with the
// content that ships with it and its live services; every deployment host is
// sent to it while it runs.
class EmbeddedNewsroom {
public:
    // Services keep their records (tips, subscriptions) in `dataDirectory`; in memory when empty.
    explicit EmbeddedNewsroom(std::string contentDirectory = locateContent(), const std::string& dataDirectory = {});
    ~EmbeddedNewsroom();  // stops it
    EmbeddedNewsroom(const EmbeddedNewsroom&) = delete;
    EmbeddedNewsroom& operator=(const EmbeddedNewsroom&) = delete;

    // Starts it and maps the hosts; false when it cannot listen.
    bool start();
    int port() const;
    newsroom::Newsroom& newsroom() { return *_newsroom; }

    // The shipped content: VELA_NEWSROOM_CONTENT from the environment,
    // "newsroom/content" next to the program, "../share/vela-morvik/newsroom"
    // from the program's folder, else the source tree's.
    static std::string locateContent();

private:
    std::unique_ptr<newsroom::Newsroom> _newsroom;
};
