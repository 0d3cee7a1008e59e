#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The service that turns a programme id into the address of its stream:
//
//   GET http://resolver.vela.test/resolve?progId=82018
//   200  <stream progId="82018">http://stream.vela.test/live/vela-nyheter.m3u8</stream>
//   404  <error progId="…">no stream</error>     for an id it does not know
//   400                                          for a progId that is no number
//
// The ids come from the content's "resolver.vela.test/streams.txt", read
// again for every request, one id a line:
//
//   # programme id   stream (a path on stream.vela.test, or a whole address)
//   82018            /live/vela-nyheter.m3u8
//
// The streams themselves are StreamService's.
class StreamResolverService {
public:
    static constexpr const char* hostName = "resolver.vela.test";
    static constexpr const char* resolvePath = "/resolve";
    static constexpr const char* tableName = "streams.txt";
    static constexpr const char* streamHostName = "stream.vela.test";

    using Table = std::map<std::int64_t, std::string>;

    // A service answering on `newsroom` from its content folder.
    static std::shared_ptr<StreamResolverService> installIn(Newsroom& newsroom);

    explicit StreamResolverService(std::string contentDirectory);

    // The stream table's text read into addresses; lines it cannot read are left out.
    static Table readTable(std::string_view text);
    Table table() const;
    std::optional<std::string> streamURLFor(std::int64_t progId) const;

    Response resolve(const Request& request) const;

private:
    std::string _contentDirectory;
};

}  // namespace newsroom
