/*
 * Resolves programme ids to stream addresses. resolve checks the "progId" query value and calls
 * streamURLFor, which gets the table from table(). table() rereads and parses the streams file in
 * the content folder on every call, so edits take effect on the next request. The answer is always
 * a small XML document: a stream element, or an error element with status 400 or 404.
 */
#include "newsroom/src/StreamResolverService.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "newsroom/src/ContentFolder.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PageTemplate.h"

namespace newsroom {

namespace {

// The whole text must be consumed. from_chars accepts a leading '-' but no '+' or spaces, and it
// fails on overflow: "82018" parses, while " 82018" and "82018x" do not.
std::optional<std::int64_t> progIdFrom(const std::string& text) {
    std::int64_t progId = 0;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, progId);
    if (text.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return progId;
}

// The words of a line, split at white space as a stream would read them.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    // Newline is left out of this set because readTable has already split the text into lines.
    constexpr std::string_view space = " \t\r\v\f";
    std::vector<std::string_view> fields;
    std::size_t start = line.find_first_not_of(space);
    while (start != std::string_view::npos) {
        std::size_t end = line.find_first_of(space, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(space, end);
    }
    return fields;
}

bool isWholeAddress(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

std::string xmlAnswer(const std::string& element, const std::string& progId, const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + element + " progId=\"" + PageTemplate::escapeHTML(progId) +
           "\">" + PageTemplate::escapeHTML(text) + "</" + element + ">\n";
}

const std::string xmlType = "text/xml; charset=utf-8";

}  // namespace

std::shared_ptr<StreamResolverService> StreamResolverService::installIn(Newsroom& newsroom) {
    auto service = std::make_shared<StreamResolverService>(newsroom.contentDirectory());
    newsroom.handle("GET", {hostName, resolvePath},
                    [service](const Request& request) { return service->resolve(request); });
    return service;
}

StreamResolverService::StreamResolverService(std::string contentDirectory)
    : _contentDirectory(std::move(contentDirectory)) {}

// Everything after the first '#' is dropped, and a line must then have exactly two fields: "82018
// /x.m3u8 extra" is skipped. A later line with the same id replaces the earlier one. A stream
// field that is neither a path nor an http(s) address is skipped.
StreamResolverService::Table StreamResolverService::readTable(std::string_view text) {
    Table table;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::vector<std::string_view> fields = fieldsOf(line.substr(0, line.find('#')));
        if (fields.size() != 2) {
            continue;
        }
        std::optional<std::int64_t> progId = progIdFrom(std::string(fields[0]));
        if (!progId) {
            continue;
        }
        std::string stream(fields[1]);
        // The index is safe because fieldsOf never yields an empty field. A path gets the stream
        // host put in front of it.
        if (stream[0] == '/') {
            table[*progId] = std::string("http://") + streamHostName + stream;
        } else if (isWholeAddress(stream)) {
            table[*progId] = stream;
        }
    }
    return table;
}

StreamResolverService::Table StreamResolverService::table() const {
    std::optional<ContentFolder::Document> document =
        ContentFolder(_contentDirectory).documentFor(hostName, std::string("/") + tableName);
    // When the file is missing the table is empty, so every id is answered 404.
    return document ? readTable(document->body) : Table{};
}

std::optional<std::string> StreamResolverService::streamURLFor(std::int64_t progId) const {
    Table streams = table();
    auto found = streams.find(progId);
    if (found == streams.end()) {
        return std::nullopt;
    }
    return found->second;
}

Response StreamResolverService::resolve(const Request& request) const {
    std::string text = request.parameter("progId");
    std::optional<std::int64_t> progId = progIdFrom(text);
    if (!progId) {
        // An error echoes the raw text, escaped. A success uses the parsed number instead, so
        // "007" is answered with progId="7".
        return Response::withBody(xmlAnswer("error", text, "progId must be a whole number"), xmlType, 400);
    }
    std::optional<std::string> stream = streamURLFor(*progId);
    if (!stream) {
        return Response::withBody(xmlAnswer("error", text, "no stream"), xmlType, 404);
    }
    return Response::withBody(xmlAnswer("stream", std::to_string(*progId), *stream), xmlType);
}

}  // namespace newsroom
