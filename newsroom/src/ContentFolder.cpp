/*
 * Maps a host and a path to a file under the content directory and reads it, with a media type
 * chosen by extension. documentFor rejects hosts and paths with hidden or empty-named parts before
 * it builds the file path, turns folder addresses into their index.html, and takes the content
 * type from the relative path it finally used. hostNames lists the visible host folders in sorted
 * order.
 */
#include "newsroom/src/ContentFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace newsroom {

namespace fs = std::filesystem;

namespace {

// Rejects empty names and any name starting with ".", which covers "." and ".." as well as hidden
// files such as ".accounts".
bool isSafeSegment(const std::string& segment) { return !segment.empty() && segment[0] != '.'; }

// Host names and paths become file names only when no part of them can
// climb out of the content folder.
bool isSafeRelativePath(const std::string& path) {
    std::istringstream segments(path);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        // Empty segments, from a leading "/" or from "//", are let through; a ".." segment
        // anywhere fails.
        if (!segment.empty() && !isSafeSegment(segment)) {
            return false;
        }
    }
    // A backslash or a NUL byte anywhere in the path is refused as well.
    return path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

ContentFolder::ContentFolder(std::string directory) : _directory(std::move(directory)) {}

std::vector<std::string> ContentFolder::hostNames() const {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code constructor makes a missing directory give an empty list instead of throwing;
    // hidden folders and plain files are left out.
    for (const auto& entry : fs::directory_iterator(_directory, error)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory() && isSafeSegment(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<ContentFolder::Document> ContentFolder::documentFor(const std::string& host,
                                                                  const std::string& path) const {
    if (!isSafeSegment(host) || host.find('/') != std::string::npos || !isSafeRelativePath(path)) {
        return std::nullopt;
    }
    // "" and "/nyheter/" both become that folder's index.html.
    std::string relative = path.empty() || path.back() == '/' ? path + "index.html" : path;
    // relative_path drops the leading "/", because appending an absolute path would replace the
    // directory instead of extending it.
    fs::path file = fs::path(_directory) / host / fs::path(relative).relative_path();
    std::error_code error;
    // A folder named without its closing "/" ("/nyheter") is its index page, as
    // the site's own addresses are written.
    if (fs::is_directory(file, error)) {
        // relative gains "/index.html" as well, so contentTypeFor gives text/html and does not
        // judge by the folder's name.
        relative += "/index.html";
        file /= "index.html";
    }
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    // The file is read in binary mode so pictures and video come back byte for byte.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return Document{bytes.str(), contentTypeFor(relative)};
}

std::string ContentFolder::contentTypeFor(const std::string& path) {
    static const std::map<std::string, std::string> types = {
        {"xml", "text/xml; charset=utf-8"},
        {"rss", "application/rss+xml; charset=utf-8"},
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"js", "application/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json; charset=utf-8"},
        {"plist", "application/x-plist"},
        {"txt", "text/plain; charset=utf-8"},
        {"m3u8", "application/vnd.apple.mpegurl"},
        {"mp4", "video/mp4"},
    };
    // Only the extension of the last segment counts, compared in lower case: "a.b/photo.JPG" gives
    // image/jpeg, while "README" and "x.tar.gz" give application/octet-stream.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return "application/octet-stream";
    }
    auto found = types.find(lowercased(name.substr(dot + 1)));
    return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace newsroom
