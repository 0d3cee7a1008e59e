/*
 * Parses a multipart/form-data body fed in pieces, using a state machine that goes from the
 * preamble through each delimiter, a part's header lines and its content, until the close
 * delimiter. All bytes go into one buffer read from _position onward. Each state either consumes a
 * whole unit and moves on, or waits for more bytes. Where a delimiter may be split across pieces,
 * only a delimiter's length of unread tail is held back. Part content stays in memory up to
 * longestHeldPart, then moves to a SpooledFile when a spool folder is set. Any fail() ends the
 * parse.
 */
#include "newsroom/src/MultipartParser.h"

#include <algorithm>
#include <cctype>

#include "newsroom/src/SpooledFile.h"

namespace newsroom {

namespace {

constexpr std::string_view crlf = "\r\n";

std::string lowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed; other whitespace stays.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The parameters after a header value's first ";": name=token or
// name="quoted string" (a backslash keeps the next character), names in lower case.
std::vector<std::pair<std::string, std::string>> parameters(std::string_view value, std::string_view* main) {
    // For `form-data; name="a\"b"; filename=x.txt`, main becomes "form-data" and the pairs are
    // (name, a"b) and (filename, x.txt). The scan ends when no '=' is left.
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t semicolon = value.find(';');
    *main = trimmed(value.substr(0, semicolon));
    std::size_t at = semicolon == std::string_view::npos ? value.size() : semicolon + 1;
    while (at < value.size()) {
        while (at < value.size() && (value[at] == ' ' || value[at] == '\t' || value[at] == ';')) {
            ++at;
        }
        std::size_t equals = value.find('=', at);
        if (equals == std::string_view::npos) {
            break;
        }
        std::string name = lowercased(trimmed(value.substr(at, equals - at)));
        at = equals + 1;
        std::string text;
        if (at < value.size() && value[at] == '"') {
            ++at;
            while (at < value.size() && value[at] != '"') {
                if (value[at] == '\\' && at + 1 < value.size()) {
                    ++at;
                }
                text += value[at++];
            }
            ++at;  // the closing quotation mark
        } else {
            // A token runs to the next ';' or to the end, and is trimmed.
            std::size_t end = std::min(value.find(';', at), value.size());
            text = std::string(trimmed(value.substr(at, end - at)));
            at = end;
        }
        found.emplace_back(std::move(name), std::move(text));
    }
    return found;
}

}  // namespace

// With boundary "xyz", _delimiter is "\r\n--xyz", seven bytes long; the seeded CRLF lets a body
// that opens with "--xyz" match the same search as every later delimiter.
MultipartParser::MultipartParser(std::string boundary) : _delimiter("\r\n--" + boundary) {
    // The first delimiter may open the body, without a line break before it.
    _buffer = "\r\n";
}

std::optional<std::string> MultipartParser::boundaryOf(const std::string& contentType) {
    std::string_view type;
    auto found = parameters(contentType, &type);
    if (lowercased(type) != "multipart/form-data") {
        return std::nullopt;
    }
    for (const auto& [name, value] : found) {
        // An empty boundary, or one longer than longestBoundary (70), counts as none, so the body
        // is not read as multipart.
        if (name == "boundary" && !value.empty() && value.size() <= longestBoundary) {
            return value;
        }
    }
    return std::nullopt;
}

MultipartParser::Result MultipartParser::parse(std::string_view body, const std::string& boundary) {
    // The parser gets no spool folder here, so every part of the body stays in memory.
    MultipartParser parser(boundary);
    parser.feed(body);
    return parser.finish();
}

bool MultipartParser::feed(std::string_view bytes) {
    // Once failed, every later piece is refused; after the close delimiter the epilogue is ignored
    // without being buffered.
    if (_state == State::Failed) {
        return false;
    }
    if (_state == State::Epilogue) {
        return true;
    }
    _buffer.append(bytes);
    // step repeats until a state needs more bytes, so one piece may complete several parts.
    while (step()) {
    }
    // What was read is dropped, so that a long upload is not held twice.
    if (_position > 64 * 1024) {
        // Erasing only past 64 KiB limits the cost of shifting the buffer to once per 64 KiB
        // consumed.
        _buffer.erase(0, _position);
        _position = 0;
    }
    return _state != State::Failed;
}

MultipartParser::Result MultipartParser::finish() {
    // A body that stops before the close delimiter fails here, with a reason that tells whether
    // any delimiter was seen at all.
    if (_state != State::Failed && _state != State::Epilogue) {
        fail(_state == State::Preamble ? "the body has no delimiter line"
                                       : "the body ends before its closing delimiter");
    }
    if (!_result.ok()) {
        // On failure no part is returned, so a caller never acts on the parts of a broken body.
        _result.parts.clear();
    }
    return std::move(_result);
}

// One move of the state machine; false when it needs more bytes or is done.
bool MultipartParser::step() {
    switch (_state) {
        case State::Preamble:
            return readPreamble();
        case State::AfterDelimiter:
            return readAfterDelimiter();
        case State::Headers:
            return readHeaders();
        case State::Content:
            return readContent();
        default:
            return false;
    }
}

bool MultipartParser::readPreamble() {
    std::size_t found = _buffer.find(_delimiter, _position);
    if (found == std::string::npos) {
        // Keep the tail that may be the start of the delimiter.
        if (_buffer.size() - _position > _delimiter.size()) {
            _position = _buffer.size() - _delimiter.size();
        }
        return false;
    }
    _position = found + _delimiter.size();
    _state = State::AfterDelimiter;
    return true;
}

// After a delimiter: "--" closes the body; otherwise padding and CRLF open a part.
bool MultipartParser::readAfterDelimiter() {
    std::string_view rest = std::string_view(_buffer).substr(_position);
    // Two bytes are needed to tell the close "--" from the start of a line break.
    if (rest.size() < 2) {
        return false;
    }
    if (rest.substr(0, 2) == "--") {
        _state = State::Epilogue;
        return false;
    }
    std::size_t end = rest.find(crlf);
    if (end == std::string_view::npos) {
        // Padding after a delimiter is waited for until the unread bytes pass longestHeaderBlock;
        // past that without a CRLF, the body fails.
        return rest.size() > longestHeaderBlock ? fail("a delimiter line does not end") : false;
    }
    if (!trimmed(rest.substr(0, end)).empty()) {
        return fail("a delimiter line is followed by other text");
    }
    _position += end + crlf.size();
    // Each part starts empty, so nothing of the previous part's headers carries over.
    _current = Request::Part{};
    _hasDisposition = false;
    _state = State::Headers;
    return true;
}

bool MultipartParser::readHeaders() {
    std::string_view rest = std::string_view(_buffer).substr(_position);
    std::size_t end = rest.find(crlf);
    if (end == std::string_view::npos) {
        // A header line without its CRLF is waited for until the unread bytes pass
        // longestHeaderBlock.
        return rest.size() > longestHeaderBlock ? fail("a part's header is too long") : false;
    }
    if (end == 0) {
        _position += crlf.size();
        // The empty line ends the headers; by then the part must have had a form-data
        // Content-Disposition with a name parameter.
        if (!_hasDisposition) {
            return fail("a part has no form-data name");
        }
        _state = State::Content;
        return true;
    }
    if (!readHeaderLine(rest.substr(0, end), _current)) {
        return false;
    }
    _position += end + crlf.size();
    return true;
}

bool MultipartParser::readHeaderLine(std::string_view line, Request::Part& part) {
    std::size_t colon = line.find(':');
    // A line with no colon, or one that starts with a colon, fails the whole body.
    if (colon == std::string_view::npos || colon == 0) {
        return fail("a part's header line has no name");
    }
    std::string name = lowercased(trimmed(line.substr(0, colon)));
    std::string_view value = trimmed(line.substr(colon + 1));
    if (name == "content-disposition") {
        std::string_view disposition;
        auto found = parameters(value, &disposition);
        if (lowercased(disposition) != "form-data") {
            return fail("a part is no form-data");
        }
        for (const auto& [key, text] : found) {
            // A repeated name or filename parameter overwrites the earlier one; other parameters
            // are ignored.
            if (key == "name") {
                part.name = text;
                _hasDisposition = true;
            } else if (key == "filename") {
                part.filename = text;
            }
        }
    } else if (name == "content-type") {
        part.contentType = std::string(value);
    }
    // Header lines other than Content-Disposition and Content-Type are accepted and ignored.
    return true;
}

bool MultipartParser::readContent() {
    std::size_t found = _buffer.find(_delimiter, _position);
    if (found == std::string::npos) {
        // All but the tail that may start the delimiter belongs to the content.
        std::size_t safe = _buffer.size() - _position > _delimiter.size() ? _buffer.size() - _delimiter.size()
                                                                          : _position;
        // With 100 unread bytes and a seven-byte delimiter, 93 go to the content and 7 stay, since
        // they might begin the delimiter; with 7 or fewer unread bytes, nothing is taken.
        takeContent(std::string_view(_buffer).substr(_position, safe - _position));
        _position = safe;
        return false;  // more bytes are needed, or the part could not be kept
    }
    // The CRLF before the delimiter belongs to the delimiter, so the content ends right before it.
    if (!takeContent(std::string_view(_buffer).substr(_position, found - _position))) {
        return false;
    }
    // A spooled part's file must finish writing before the part counts.
    if (_current.file && !_current.file->finish()) {
        return fail("a part cannot be kept");
    }
    // The check comes after the content is read, so the part after the first mostParts fails the
    // body: the 401st with mostParts 400.
    if (_result.parts.size() == mostParts) {
        return fail("more than " + std::to_string(mostParts) + " parts");
    }
    _result.parts.push_back(std::move(_current));
    _current = Request::Part{};
    _position = found + _delimiter.size();
    _state = State::AfterDelimiter;
    return true;
}

// A part's content is held until it grows long, then written to its file.
bool MultipartParser::takeContent(std::string_view bytes) {
    // While there is no file yet, content stays in memory as long as its total stays at or under
    // longestHeldPart (64 KiB).
    if (!_current.file && _current.content.size() + bytes.size() <= longestHeldPart) {
        _current.content.append(bytes);
        return true;
    }
    // Without a spool folder every part stays in memory, however long.
    if (_spoolDirectory.empty()) {
        _current.content.append(bytes);
        return true;
    }
    if (!_current.file) {
        _current.file = SpooledFile::create(_spoolDirectory);
        // The held bytes are written to the new file first, so the file keeps the content in
        // order.
        if (!_current.file || !_current.file->append(_current.content)) {
            return fail("a part cannot be kept");
        }
        _current.content.clear();
        _current.content.shrink_to_fit();
    }
    // fail returns false, so a failed write both records the reason and returns false.
    return _current.file->append(bytes) || fail("a part cannot be kept");
}

bool MultipartParser::fail(std::string reason) {
    // Failed makes step do nothing and feed return false from then on.
    _state = State::Failed;
    _result.error = std::move(reason);
    return false;
}

}  // namespace newsroom
