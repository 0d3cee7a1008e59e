/*
 * Keeps a request body as an ordered list of pieces, each either bytes in memory or a file path,
 * and streams them out through a Reader that walks the pieces in order. Files are opened only when
 * the Reader reaches them and closed when it moves on, so at most one is open per Reader.
 */
#include "platform/foundation/HTTPBodyStream.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/FileManager.h"

namespace platform {

void HTTPBodyStream::appendBytes(const Data& bytes) {
    // Bytes appended after bytes join the last piece instead of starting a new one:
    // appendBytes("a") then appendBytes("b") leave one piece holding "ab".
    if (!_pieces.empty() && _pieces.back().filePath.empty()) {
        _pieces.back().bytes.insert(_pieces.back().bytes.end(), bytes.begin(), bytes.end());
        return;
    }
    _pieces.push_back({bytes, {}});
}

void HTTPBodyStream::appendBytes(const std::string& bytes) { appendBytes(Data(bytes.begin(), bytes.end())); }

void HTTPBodyStream::appendFile(const std::string& path) { _pieces.push_back({{}, path}); }

std::optional<std::uint64_t> HTTPBodyStream::length() const {
    std::uint64_t total = 0;
    for (const auto& piece : _pieces) {
        if (piece.filePath.empty()) {
            total += piece.bytes.size();
            continue;
        }
        // Sizes are taken when asked, so a file changed after it was appended counts at its
        // current size.
        std::optional<std::uint64_t> size = FileManager::fileSize(piece.filePath);
        if (!size) {
            return std::nullopt;
        }
        total += *size;
    }
    return total;
}

HTTPBodyStream::Reader::Reader(const HTTPBodyStream& stream) : _stream(stream) {}

HTTPBodyStream::Reader::~Reader() {
    if (_file) {
        std::fclose(_file);
    }
}

std::size_t HTTPBodyStream::Reader::read(char* bytes, std::size_t size) {
    // Each call returns bytes from one piece only, never spanning two; an exhausted piece sends
    // the loop on to the next.
    while (!_failed && _piece < _stream._pieces.size()) {
        const Piece& piece = _stream._pieces[_piece];
        if (piece.filePath.empty()) {
            std::size_t count = std::min(size, piece.bytes.size() - _offset);
            if (count > 0) {
                std::memcpy(bytes, piece.bytes.data() + _offset, count);
                _offset += count;
                return count;
            }
        } else if (_file || openFile()) {
            std::size_t count = std::fread(bytes, 1, size, _file);
            if (count > 0) {
                return count;
            }
            // fread answering 0 means the end of the file unless ferror says otherwise. Either way
            // the loop moves to the next piece, and a failure ends the reading.
            _failed = std::ferror(_file) != 0;
        }
        nextPiece();
    }
    return 0;
}

bool HTTPBodyStream::Reader::openFile() {
    _file = std::fopen(_stream._pieces[_piece].filePath.c_str(), "rb");
    // A file that cannot be opened marks the whole read as failed, and read then returns 0 as if
    // at the end.
    _failed = _file == nullptr;
    return !_failed;
}

void HTTPBodyStream::Reader::nextPiece() {
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    ++_piece;
    _offset = 0;
}

}  // namespace platform
