#pragma once

#include <string>

// Fetches a web page's picture or style sheet for the simulator page, as the
// phone would: from the newsroom that stands in for the broadcaster's hosts.
// Only the deployment hosts the application may reach are fetched (through
// the host map); any other address, loopback ones included, is refused. A
// stored page's pictures and style sheets ("file://" addresses of the files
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

    // Thread-safe.
    static Answer fetch(const std::string& url);
};
