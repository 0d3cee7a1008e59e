/*
 * Serves any path on the stream host from the content folder, with a 404 for unknown paths.
 * Playlists are marked by the .m3u8 suffix; they get the playlist content type plus a header with
 * their total length in seconds. Other files keep the type the content folder gives them.
 */
#include "newsroom/src/StreamService.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "newsroom/src/ContentFolder.h"
#include "newsroom/src/Newsroom.h"

namespace newsroom {

namespace {

// The suffix match is case-sensitive, so ".M3U8" is not treated as a playlist.
bool isPlaylist(const std::string& path) {
    const std::string suffix = ".m3u8";
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::shared_ptr<StreamService> StreamService::installIn(Newsroom& newsroom) {
    auto service = std::make_shared<StreamService>(newsroom.contentDirectory());
    newsroom.handle("GET", {hostName, "/*"}, [service](const Request& request) { return service->stream(request); });
    return service;
}

StreamService::StreamService(std::string contentDirectory) : _contentDirectory(std::move(contentDirectory)) {}

// strtod stops at the comma after the number. Entries that are unreadable, infinite or not
// positive are skipped: "#EXTINF:9.5," plus "#EXTINF:10," gives 19.5.
double StreamService::playlistDuration(std::string_view playlist) {
    const std::string tag = "#EXTINF:";
    double seconds = 0;
    std::istringstream lines{std::string(playlist)};
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(tag, 0) != 0) {
            continue;
        }
        const char* begin = line.c_str() + tag.size();
        char* end = nullptr;
        double entry = std::strtod(begin, &end);
        if (end != begin && std::isfinite(entry) && entry > 0) {
            seconds += entry;
        }
    }
    return seconds;
}

Response StreamService::stream(const Request& request) const {
    std::optional<ContentFolder::Document> document =
        ContentFolder(_contentDirectory).documentFor(hostName, request.path);
    if (!document) {
        return Response::withBody("no such stream\n", "text/plain; charset=utf-8", 404);
    }
    if (!isPlaylist(request.path)) {
        return Response::withBody(std::move(document->body), document->contentType);
    }
    Response response = Response::withBody(std::move(document->body), playlistType);
    // lround rounds halves away from zero, so 19.5 seconds is reported as 20.
    long seconds = std::lround(playlistDuration(response.body));
    response.headers.set(durationField, std::to_string(seconds));
    return response;
}

}  // namespace newsroom
