#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"
#include "newsroom/src/ServerConnection.h"

namespace newsroom {

class Newsroom;

// The newsroom's tip desk: readers' tips arrive as multipart/form-data POSTs
// at "/tips/upload" on the tips host. A tip must name its sender ("name") and
// the application that sent it ("app"); it may carry text fields and a photo
// or video file. A sound tip is kept and answered 200; a body that cannot be
// read (wrong type, no boundary, a part without a name, no closing delimiter)
// or lacks a required field is answered 400, one too long 413, and nothing is kept.
//
// With a data folder every tip is a folder "tips/tip-NNNNNN" there, written
// whole before it appears (a crash leaves no half tip) and read again after a
// restart: "tip.plist" lists the parts in order (name, filename, content type,
// size, and the file holding the content), and each part's content is a file
// of its own, byte for byte as it arrived. Without a data folder tips are kept
// in memory. "/_newsroom/tips" on the newsroom's own address lists them.
class TipReceiverService {
public:
    static constexpr const char* defaultHost = "tips.vela.test";
    static constexpr const char* path = "/tips/upload";
    // A longer body is answered 413 (the newsroom's server does not even take
    // it in: ServerConnection::longestBody); one of more than
    // MultipartParser::mostParts parts, 400.
    static constexpr std::size_t longestBody = ServerConnection::longestBody;

    struct Tip {
        std::string identifier;  // "tip-000001"
        std::vector<Request::Part> parts;

        const Request::Part* part(const std::string& name) const;
    };

    explicit TipReceiverService(std::string dataDirectory);

    static std::shared_ptr<TipReceiverService> installIn(Newsroom& newsroom, const std::string& dataDirectory = {},
                                                         const std::string& host = defaultHost);

    Response answer(const Request& request);

    // Every tip kept, oldest first (read from the data folder when there is one).
    std::vector<Tip> tips() const;
    std::string tipsFolder() const;  // empty without a data folder
    std::string listing() const;

private:
    bool keep(const std::vector<Request::Part>& parts, std::string& identifier);
    bool write(const std::string& folder, const std::vector<Request::Part>& parts) const;
    int takeNumberLocked();

    std::string _dataDirectory;
    mutable std::mutex _mutex;  // the numbers and the tips in memory, not the files
    std::vector<Tip> _memory;
    int _lastNumber = -1;  // not yet looked up
};

}  // namespace newsroom
