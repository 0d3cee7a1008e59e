#pragma once

#include <optional>
#include <string>
#include <vector>

namespace newsroom {

// The newsroom's documents on disk: one folder per deployment host name
// ("<content>/m.vela.test/rss/news.xml" is "http://m.vela.test/rss/news.xml")
// and their media types by name. Their dates are in PublicationDates.
class ContentFolder {
public:
    struct Document {
        std::string body;
        std::string contentType;
    };

    explicit ContentFolder(std::string directory);

    const std::string& directory() const { return _directory; }
    std::vector<std::string> hostNames() const;

    // The document at `path` on `host` (a folder's "index.html" for a path
    // ending in "/"). Paths that climb out of the host's folder or name
    // hidden files find nothing.
    std::optional<Document> documentFor(const std::string& host, const std::string& path) const;

    static std::string contentTypeFor(const std::string& path);

private:
    std::string _directory;
};

}  // namespace newsroom
