#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The stream host: serves the content's "stream.vela.test" folder, where each
// stream is a small playlist (.m3u8) whose "#EXTINF:<seconds>," lines add up
// to its length. A playlist's answer says that length in whole seconds in
// "X-Stream-Duration", so a player knows how long the stream plays without
// fetching any media.
class StreamService {
public:
    static constexpr const char* hostName = "stream.vela.test";
    static constexpr const char* durationField = "X-Stream-Duration";
    static constexpr const char* playlistType = "application/vnd.apple.mpegurl";

    static std::shared_ptr<StreamService> installIn(Newsroom& newsroom);

    explicit StreamService(std::string contentDirectory);

    // The seconds of every "#EXTINF" entry of the playlist, added up.
    static double playlistDuration(std::string_view playlist);

    Response stream(const Request& request) const;

private:
    std::string _contentDirectory;
};

}  // namespace newsroom
