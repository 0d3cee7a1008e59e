/*
 * Builds the multipart/form-data body of a tip from a field dictionary and wraps it in a POST.
 * writeBody is the one walk over the fields: dataForPOSTWithDictionary collects what it emits into
 * a byte buffer, and bodyStreamForFields turns it into a stream that reads files only as it is
 * sent. requestForFields first checks that every file field's file exists, then has
 * boundaryForFields pick a boundary that no part contains, and only then writes the body, because
 * the header and the body must carry the same boundary. tipIdFor hashes the fields with a salt so
 * that the same tip sent again gets the same id.
 */
#include "Classes/services/TipUsPost.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileManager.h"

using platform::Data;
using platform::Value;

namespace {

// Every boundary line, header line and part ends with this pair.
constexpr std::string_view crlf = "\r\n";

void append(Data& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }
void append(Data& body, const Data& bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

std::string pathOfFileURL(const std::string& address) {
    constexpr std::string_view scheme = "file://";
    return address.rfind(scheme, 0) == 0 ? address.substr(scheme.size()) : address;
}

// "/tmp/a.mov" gives "a.mov"; a path with no slash is returned whole.
std::string lastPathComponent(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file field is any dictionary holding the file URL key, whatever else it holds.
bool isFile(const Value& value) { return value.isDictionary() && value.has(TipUsPost::fileURLKey); }
// Only the exact type "image/jpg" makes a picture part, which is the type imageField writes.
bool isImage(const Value& value) { return value.isDictionary() && value["type"].string() == "image/jpg"; }

// A quoted name's own quotation marks and line breaks would end the header
// early; they go as the escapes browsers use for form data.
std::string quoted(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        if (c == '"') {
            text += "%22";
        } else if (c == '\r') {
            text += "%0D";
        } else if (c == '\n') {
            text += "%0A";
        } else {
            text += c;
        }
    }
    // For example, the name a"b goes out as "a%22b".
    return text + "\"";
}

// True when the text appears anywhere in the bytes, used to test the boundary against texts and
// pictures held in memory.
bool contains(const Data& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Looks through a file a piece at a time (a video is not read into memory),
// each piece overlapping the last by the text's length.
bool fileContains(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened counts as not holding the text.
    if (!file) {
        return false;
    }
    // The window holds the tail of the previous read plus the new piece, so a match split across
    // two reads is still found.
    std::string window;
    std::vector<char> piece(256 * 1024);
    bool found = false;
    std::size_t count;
    // The loop stops at the first match, or when a read returns nothing at the end of the file or
    // on an error.
    while (!found && (count = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
        window.append(piece.data(), count);
        found = window.find(text) != std::string::npos;
        // Only the last text.size() bytes are kept for the next round; a shorter window is kept
        // whole.
        window.erase(0, window.size() > text.size() ? window.size() - text.size() : 0);
    }
    std::fclose(file);
    return found;
}

// The multipart body of the fields, handed on as bytes and as files to read.
void writeBody(const Value& fields, const std::string& boundary, const std::function<void(std::string_view)>& bytes,
               const std::function<void(const Data&)>& data, const std::function<void(const std::string&)>& file) {
    // Each part is a boundary line, headers, a blank line, the content and a CRLF, in the order
    // the dictionary yields its keys.
    for (const auto& [key, value] : fields.dictionaryRef()) {
        bytes("--" + boundary + std::string(crlf));
        if (isImage(value)) {
            bytes("Content-Disposition: form-data; name=" + quoted(key) +
                  "; filename=" + quoted(value["filename"].string()) + std::string(crlf));
            bytes("Content-Type: image/jpg" + std::string(crlf) + std::string(crlf));
            data(value["data"].dataRef());
        } else if (isFile(value)) {
            // A file part is named by the last component of its path, and its bytes come from the
            // file sink rather than from memory.
            std::string path = pathOfFileURL(value[TipUsPost::fileURLKey].string());
            bytes("Content-Disposition: form-data; name=" + quoted(key) +
                  "; filename=" + quoted(lastPathComponent(path)) + std::string(crlf));
            bytes("Content-Type: application/octet-stream" + std::string(crlf) + std::string(crlf));
            file(path);
        } else {
            bytes("Content-Disposition: form-data; name=" + quoted(key) + std::string(crlf) + std::string(crlf));
            bytes(value.string());
        }
        // This CRLF ends the content, so the next boundary line starts on a line of its own.
        bytes(crlf);
    }
    // The closing delimiter adds "--" after the boundary and ends the body.
    bytes("--" + boundary + "--" + std::string(crlf));
}

}  // namespace

Value TipUsPost::fileField(const std::string& fileURL) { return Value{{fileURLKey, fileURL}}; }

Value TipUsPost::imageField(Data jpeg, const std::string& filename) {
    return Value{{"type", "image/jpg"}, {"data", std::move(jpeg)}, {"filename", filename}};
}

// A file field is read from disk, a picture gives its JPEG bytes, and any other value goes through
// Value::data().
std::optional<Data> TipUsPost::contentOf(const Value& value) {
    if (isFile(value)) {
        return platform::FileManager::contentsAtPath(pathOfFileURL(value[fileURLKey].string()));
    }
    if (isImage(value)) {
        return value["data"].data();
    }
    return value.data();
}

Data TipUsPost::dataForPOSTWithDictionary(const Value& fields, const std::string& boundary) {
    Data body;
    writeBody(
        fields, boundary, [&](std::string_view text) { append(body, text); },
        [&](const Data& bytes) { append(body, bytes); },
        [&](const std::string& path) { append(body, platform::FileManager::contentsAtPath(path).value_or(Data{})); });
    return body;
}

platform::HTTPBodyStream TipUsPost::bodyStreamForFields(const Value& fields, const std::string& boundary) {
    platform::HTTPBodyStream stream;
    writeBody(
        fields, boundary, [&](std::string_view text) { stream.appendBytes(std::string(text)); },
        [&](const Data& bytes) { stream.appendBytes(bytes); },
        [&](const std::string& path) { stream.appendFile(path); });
    return stream;
}

// Builds the salt followed by "\nkey=value" for each field and returns the SHA-1 hex of the whole.
// A file is described by its URL, not its bytes, and a picture by the SHA-1 of its bytes. For
// example, salt "s" with the single field name "A" hashes "s\nname=A".
std::string TipUsPost::tipIdFor(const Value& fields, const std::string& salt) {
    std::string described = salt;
    for (const auto& [key, value] : fields.dictionaryRef()) {
        described += "\n" + key + "=";
        if (isFile(value)) {
            described += value[fileURLKey].string();
        } else if (isImage(value)) {
            const Data& picture = value["data"].dataRef();
            described += platform::Crypto::sha1Hex(
                std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
        } else {
            described += value.string();
        }
    }
    return platform::Crypto::sha1Hex(described);
}

// A status of 0 with no error, or any status other than 200 and 413 without one of the three
// errors below, gives "Message sending failed".
std::string TipUsPost::alertTitleFor(int status, const std::optional<platform::URLError>& error) {
    if (status == 200) {
        return "Your message has been sent";
    }
    if (status == 413) {
        return "The attachment is too large";
    }
    // These end a request that may have reached the desk: only its answer is missing.
    bool answerLost = error && (error->code() == platform::URLError::TimedOut ||
                                error->code() == platform::URLError::NetworkConnectionLost ||
                                error->code() == platform::URLError::BadServerResponse);
    return answerLost ? "Your message may have been sent" : "Message sending failed";
}

std::string TipUsPost::boundaryForFields(const Value& fields) {
    std::vector<Data> contents;
    std::vector<std::string> files;
    // Texts and pictures are gathered in memory, but files only as paths, so a video is never read
    // whole.
    for (const auto& [key, value] : fields.dictionaryRef()) {
        if (isFile(value)) {
            files.push_back(pathOfFileURL(value[fileURLKey].string()));
        } else {
            contents.push_back(contentOf(value).value_or(Data{}));
        }
    }
    // The usual boundary is tried first, then the usual boundary followed by "-1", then "-2" and
    // so on, until none of the parts holds the candidate. Each try scans every file again from the
    // start.
    std::string candidate = boundary;
    for (int variant = 1;; ++variant) {
        bool clashes = std::any_of(contents.begin(), contents.end(),
                                   [&](const Data& content) { return contains(content, candidate); }) ||
                       std::any_of(files.begin(), files.end(),
                                   [&](const std::string& path) { return fileContains(path, candidate); });
        if (!clashes) {
            return candidate;
        }
        candidate = std::string(boundary) + "-" + std::to_string(variant);
    }
}

bool TipUsPost::requestForFields(const std::string& sendURL, const Value& fields, platform::URLRequest& request) {
    // Every file field is checked before anything else; when the check fails, `request` is left
    // untouched.
    for (const auto& [key, value] : fields.dictionaryRef()) {
        if (isFile(value) && !platform::FileManager::fileExists(pathOfFileURL(value[fileURLKey].string()))) {
            return false;
        }
    }
    // The boundary is chosen before the body is written, since the Content-Type header and every
    // part line must use the same one.
    std::string chosen = boundaryForFields(fields);
    request = platform::URLRequest(sendURL);
    request.setHTTPMethod("POST");
    request.setValue("multipart/form-data; boundary=" + chosen, "Content-Type");
    // A video goes from its file as it is sent, never whole in memory.
    request.setHTTPBodyStream(bodyStreamForFields(fields, chosen));
    return true;
}
