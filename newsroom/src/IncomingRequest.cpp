/*
 * Turns a request that httplib has parsed into the newsroom's own Request. headOf copies the head,
 * and read then takes the body in one of two ways: as httplib already holds it, or piece by piece
 * through readBody when a content reader is given. A multipart body goes through a MultipartParser
 * that spools long parts into the upload folder. No more than IncomingRequest::mostUploadsAtOnce
 * such bodies are read at the same time, counted by one semaphore for the whole process. The
 * outcome tells the caller whether the body came whole, too long or unfinished, and form fields
 * are gathered into the parameters last.
 */
#include "newsroom/src/IncomingRequest.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <semaphore>

#include "newsroom/src/FormFields.h"
#include "newsroom/src/MultipartParser.h"
#include "newsroom/src/ServerConnection.h"

namespace newsroom {

namespace {

std::string lowercased(std::string text) {
    // Each character passes through unsigned char because std::tolower on a negative char value is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "m.vela.test:8080" → "m.vela.test"; "[::1]:80" → "[::1]".
std::string hostWithoutPort(const std::string& hostHeader) {
    std::string host = hostHeader;
    // A bracketed IPv6 literal is cut after its closing bracket. Otherwise a port is cut only when
    // there is exactly one colon, so a bare IPv6 address such as "::1" keeps all its colons.
    if (!host.empty() && host[0] == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host = host.substr(0, host.find(':'));
    }
    // Hosts are compared in lower case from here on, which is how stored documents and logged
    // requests are matched to them.
    return lowercased(host);
}

// Fields httplib adds to a request for its handlers; the client did not send them.
bool isServerNote(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

bool isFormBody(const httplib::Request& incoming) {
    // A prefix test, so a type with parameters such as "; charset=utf-8" still counts; the
    // comparison is case-sensitive.
    return incoming.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

Request headOf(const httplib::Request& incoming) {
    Request request;
    request.method = incoming.method;
    request.host = hostWithoutPort(incoming.get_header_value("Host"));
    request.path = incoming.path;
    size_t question = incoming.target.find('?');
    // The query is the target after its first '?', without the mark; a target with no '?' has an
    // empty query.
    request.query = question == std::string::npos ? std::string() : incoming.target.substr(question + 1);
    for (const auto& [name, value] : incoming.headers) {
        // A header kept under ServerConnection::heldContentTypeHeader is put back as Content-Type
        // with set, replacing any Content-Type added before; other headers are added as they come.
        if (platform::HTTPHeaderFields::namesEqual(name, ServerConnection::heldContentTypeHeader)) {
            request.headers.set("Content-Type", value);
        } else if (!isServerNote(name)) {
            request.headers.add(name, value);
        }
    }
    return request;
}

std::counting_semaphore<IncomingRequest::mostUploadsAtOnce>& uploadTurns() {
    // A function-local static is built once, thread-safely, on first use, so every request in the
    // process draws on the same mostUploadsAtOnce turns.
    static std::counting_semaphore<IncomingRequest::mostUploadsAtOnce> turns(IncomingRequest::mostUploadsAtOnce);
    return turns;
}

// One upload being read; the time spent waiting for the turn is not the sender's.
class UploadTurn {
public:
    // Blocks until a turn is free and hands the time spent blocked to
    // ServerConnection::excuseWait; the destructor gives the turn back however the reading scope
    // is left.
    UploadTurn() {
        auto asked = std::chrono::steady_clock::now();
        uploadTurns().acquire();
        ServerConnection::excuseWait(std::chrono::steady_clock::now() - asked);
    }
    ~UploadTurn() { uploadTurns().release(); }
    UploadTurn(const UploadTurn&) = delete;
    UploadTurn& operator=(const UploadTurn&) = delete;
};

// Reads the body through `reader`, handing it on in pieces, no more than `longest` bytes.
IncomingRequest::Body readBody(const httplib::ContentReader& reader, std::size_t longest,
                               const std::function<bool(std::string_view)>& take, std::size_t& size) {
    bool tooLong = false;
    bool whole = reader([&](const char* bytes, std::size_t length) {
        // Written as a subtraction so that size plus length cannot overflow; size never passes
        // longest, so longest - size cannot wrap. With longest 100 and size 90, a 20-byte piece is
        // refused and not counted, leaving size at 90.
        if (length > longest - size) {
            tooLong = true;
            return false;
        }
        size += length;
        return take(std::string_view(bytes, length));
    });
    if (tooLong) {
        return IncomingRequest::Body::TooLong;
    }
    // A reader that stops without the limit being hit means the body did not come whole.
    return whole ? IncomingRequest::Body::Whole : IncomingRequest::Body::Unfinished;
}

// A request with neither a length nor chunks has no body (httplib would read
// one until the client hangs up, as for an answer).
bool hasBody(const httplib::Request& incoming) {
    return incoming.has_header("Content-Length") || incoming.has_header("Transfer-Encoding");
}

}  // namespace

Request IncomingRequest::read(const httplib::Request& incoming, const httplib::ContentReader* reader,
                              const std::string& uploadFolder, std::size_t longestBody, Body& outcome) {
    Request request = headOf(incoming);
    // Without a length or chunked encoding the reader is dropped, so the body is taken from
    // incoming.body, as for a request the server read itself.
    if (reader && !hasBody(incoming)) {
        reader = nullptr;
    }
    outcome = Body::Whole;
    // Read from the restored Content-Type; present only for multipart/form-data with a usable
    // boundary.
    std::optional<std::string> boundary = MultipartParser::boundaryOf(request.headers.value("Content-Type"));
    std::size_t size = 0;
    if (!reader) {
        request.body = incoming.body;
        size = incoming.body.size();
    } else if (boundary) {
        // The turn is held from before the first byte until the parser has finished, spooled files
        // included.
        UploadTurn turn;
        MultipartParser parser(*boundary);
        parser.spoolTo(uploadFolder);
        outcome = readBody(
            *reader, longestBody,
            [&](std::string_view bytes) {
                parser.feed(bytes);  // a body found unreadable is still read to its end, then refused
                return true;
            },
            size);
        MultipartParser::Result read = parser.finish();
        request.parts = std::move(read.parts);
        request.partsError = std::move(read.error);
    } else {
        outcome = readBody(
            *reader, longestBody,
            [&](std::string_view bytes) {
                request.body.append(bytes);
                return true;
            },
            size);
    }
    if (boundary && !reader) {
        // A body the server read whole is parsed in one go without a spool folder, so all its
        // parts stay in memory; the raw body is then cleared so it is not held next to its parts.
        MultipartParser::Result read = MultipartParser::parse(request.body, *boundary);
        request.parts = std::move(read.parts);
        request.partsError = std::move(read.error);
        request.body.clear();
    }
    request.bodySize = size;
    std::string declared = incoming.get_header_value("Content-Length");
    if (!declared.empty()) {
        // The size kept is the larger of the bytes received and the declared length, and a value
        // strtoull cannot read counts as zero. A client that declares 5000 bytes but sends 10 is
        // logged with 5000.
        request.bodySize = std::max<std::size_t>(request.bodySize, std::strtoull(declared.c_str(), nullptr, 10));
    }
    // A declared length past the limit is refused by the server before any byte of the body is handed on.
    if (reader && outcome == Body::Unfinished && request.bodySize > longestBody) {
        // With longestBody 1000 and Content-Length 5000, a reader that stopped is reported as
        // TooLong rather than Unfinished, so the caller answers 413 instead of 400.
        outcome = Body::TooLong;
    }
    // Query fields are always added. Body fields are added only for a urlencoded body that arrived
    // whole, so a multipart body, whose request.body is left empty, adds none here.
    FormFields::add(request.query, request.parameters);
    if (isFormBody(incoming) && outcome == Body::Whole) {
        FormFields::add(request.body, request.parameters);
    }
    return request;
}

}  // namespace newsroom
