#pragma once

#include <cstddef>
#include <string>

#include "newsroom/src/Request.h"

namespace httplib {
struct Request;
class ContentReader;
}  // namespace httplib

namespace newsroom {

// The newsroom's Request made of what the server read: the head at once, the
// body as it arrives. A multipart body is taken apart as it comes, its long
// parts written to files in the upload folder, so that neither a chunked body
// of unknown length nor many uploads at once fill the memory.
class IncomingRequest {
public:
    enum class Body {
        Whole,
        TooLong,     // past the longest body; reading stopped there
        Unfinished,  // the client stopped sending, or sent too slowly
    };

    // Multipart bodies read at once; more wait for their turn.
    static constexpr std::size_t mostUploadsAtOnce = 8;

    // `reader` is null when the server has read the body already.
    static Request read(const httplib::Request& incoming, const httplib::ContentReader* reader,
                        const std::string& uploadFolder, std::size_t longestBody, Body& outcome);
};

}  // namespace newsroom
