#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "newsroom/src/Request.h"

namespace newsroom {

// Reads a multipart/form-data body as a web server does (RFC 2046, RFC 7578):
// parts between delimiter lines "--" boundary, each with its header lines,
// an empty line and its content up to the CRLF before the next delimiter;
// the close delimiter "--" boundary "--" ends the body. A preamble before the
// first delimiter and an epilogue after the last are ignored.
//
// The parser is fed the body in pieces of any size (a multi-megabyte upload
// arrives in pieces) and keeps only what a part may still need; finish()
// answers whether the body was whole.
class MultipartParser {
public:
    struct Result {
        std::vector<Request::Part> parts;
        std::string error;  // why the body cannot be read; empty when it can
        bool ok() const { return error.empty(); }
    };

    static constexpr std::size_t longestHeaderBlock = 16 * 1024;
    static constexpr std::size_t longestBoundary = 70;
    // A body of more parts than this is not read (no form has that many fields).
    static constexpr std::size_t mostParts = 400;

    // A part's content longer than this goes to a file in the spool folder, when there is one.
    static constexpr std::size_t longestHeldPart = 64 * 1024;

    explicit MultipartParser(std::string boundary);

    // Long parts are written to files in `directory` as they arrive.
    void spoolTo(std::string directory) { _spoolDirectory = std::move(directory); }

    // The boundary parameter of a "multipart/form-data" content type; none for another type.
    static std::optional<std::string> boundaryOf(const std::string& contentType);
    // The whole body at once.
    static Result parse(std::string_view body, const std::string& boundary);

    // False once the body is known to be unreadable.
    bool feed(std::string_view bytes);
    Result finish();

private:
    enum class State { Preamble, AfterDelimiter, Headers, Content, Epilogue, Failed };

    bool step();
    bool readPreamble();
    bool readAfterDelimiter();
    bool readHeaders();
    bool readContent();
    bool fail(std::string reason);
    bool readHeaderLine(std::string_view line, Request::Part& part);
    bool takeContent(std::string_view bytes);

    std::string _delimiter;  // "\r\n--" boundary
    State _state = State::Preamble;
    std::string _buffer;
    std::size_t _position = 0;
    std::string _spoolDirectory;
    Request::Part _current;
    bool _hasDisposition = false;
    Result _result;
};

}  // namespace newsroom
