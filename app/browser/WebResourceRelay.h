#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

// Fetches a web page's picture or style sheet for the simulator page, as the
// phone would: from the newsroom that stands in for the broadcaster's hosts.
// Only what a document on screen refers to is fetched (the addresses given to
// `permit`), only from the deployment hosts the application may reach
// (through the host map), and never the newsroom's control addresses
// ("/_newsroom/..."): any other address, loopback ones included, is refused.
// A stored page's pictures and style sheets ("file://" addresses of the files
// in documents folder + "/<pageId>/") are read from their files; no other
// file is.
class WebResourceRelay {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType;
        std::string refusal;  // why it was not fetched; empty when it was
    };

    // The addresses the documents on screen refer to now, in place of those before.
    void permit(const std::vector<std::string>& addresses);

    // Thread-safe.
    Answer fetch(const std::string& url) const;

    static bool isControlAddress(const std::string& url);

private:
    mutable std::mutex _mutex;
    std::set<std::string> _permitted;
};
