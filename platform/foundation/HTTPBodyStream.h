#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// A request body made of bytes and files, read as the request is sent: a
// body holding a video is never held in memory whole. A plain value; reading
// goes through a Reader of its own.
class HTTPBodyStream {
public:
    void appendBytes(const Data& bytes);
    void appendBytes(const std::string& bytes);
    void appendFile(const std::string& path);

    bool empty() const { return _pieces.empty(); }
    // Every byte it will send; none when a file cannot be read.
    std::optional<std::uint64_t> length() const;

    // The pieces one after another, a file opened when it is reached.
    class Reader {
    public:
        explicit Reader(const HTTPBodyStream& stream);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        // Up to `size` bytes; 0 at the end. False in `failed` once a file could not be read.
        std::size_t read(char* bytes, std::size_t size);
        bool failed() const { return _failed; }

    private:
        bool openFile();
        void nextPiece();

        const HTTPBodyStream& _stream;
        std::size_t _piece = 0;
        std::size_t _offset = 0;  // in the current piece of bytes
        std::FILE* _file = nullptr;
        bool _failed = false;
    };

    bool operator==(const HTTPBodyStream&) const = default;

private:
    struct Piece {
        Data bytes;
        std::string filePath;  // the piece is this file when not empty
        bool operator==(const Piece&) const = default;
    };

    std::vector<Piece> _pieces;
};

}  // namespace platform
