#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
//
// A tip may carry the sender's own id for it ("tipId"): a tip sent again
// because its answer was lost is kept once, and answered as the first was.
// A tip's long parts arrive as files the newsroom wrote while reading them;
// they are moved into the tip's folder, never read into memory. A folder left
// half-written by a newsroom killed while storing a tip is removed at start.
class TipReceiverService {
public:
    static constexpr const char* defaultHost = "tips.vela.test";
    static constexpr const char* path = "/tips/upload";
    // A longer body is answered 413 (the newsroom's server does not even take
    // it in: ServerConnection::longestBody); one of more than
    // MultipartParser::mostParts parts, 400.
    static constexpr std::size_t longestBody = ServerConnection::longestBody;
    static constexpr const char* idField = "tipId";
    static constexpr std::size_t longestId = 100;

    struct Tip {
        std::string identifier;  // "tip-000001"
        std::vector<Request::Part> parts;
        std::vector<std::size_t> sizes;  // each part's, where listed without the files' contents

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
    // Either a tip newly kept or the one kept before under the same id.
    struct Kept {
        bool ok = false;
        std::string identifier;
    };
    Kept keep(const std::vector<Request::Part>& parts, const std::string& tipId);
    bool write(const std::string& folder, const std::vector<Request::Part>& parts) const;
    int takeNumberLocked();
    void removeUnfinishedTips() const;
    void lookUpIdsLocked();
    // The tip's folder names in order, and its list of parts.
    std::vector<std::string> storedNames() const;
    std::optional<Tip> readTip(const std::string& name, bool withFiles) const;

    std::string _dataDirectory;
    mutable std::mutex _mutex;  // the numbers, the ids and the tips in memory, not the files
    std::vector<Tip> _memory;
    int _lastNumber = -1;  // not yet looked up
    bool _idsLookedUp = false;
    std::map<std::string, std::string> _ids;  // sender's tip id → identifier
};

}  // namespace newsroom
