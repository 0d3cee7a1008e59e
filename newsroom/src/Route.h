#pragma once

#include <string>

namespace newsroom {

// Which requests something applies to: a host name ("*" for any; compared
// without case) and a path ("*" for any, "/prefix*" for every path under a
// prefix, else exactly that path).
struct Route {
    std::string host = "*";
    std::string path = "*";

    // "host/path" ("m.vela.test/rss/news.xml", "m.vela.test/*"), or "*" for everything.
    static Route parse(const std::string& text);
    // As parse() reads it: "m.vela.test/rss/news.xml", "m.vela.test/*", "*".
    std::string text() const;

    bool matches(const std::string& requestHost, const std::string& requestPath) const;
    // More specific routes win: an exact path over a prefix, a longer prefix
    // over a shorter one, a named host over any host.
    int specificity() const;

    bool operator==(const Route&) const = default;
};

}  // namespace newsroom
