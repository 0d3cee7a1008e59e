#include "Classes/services/TipUsPost.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/foundation/FileManager.h"

using platform::Data;
using platform::Value;

namespace {

constexpr std::string_view crlf = "\r\n";

void append(Data& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }
void append(Data& body, const Data& bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

std::string pathOfFileURL(const std::string& address) {
    constexpr std::string_view scheme = "file://";
    return address.rfind(scheme, 0) == 0 ? address.substr(scheme.size()) : address;
}

std::string lastPathComponent(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isFile(const Value& value) { return value.isDictionary() && value.has(TipUsPost::fileURLKey); }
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
    return text + "\"";
}

bool contains(const Data& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

Value TipUsPost::fileField(const std::string& fileURL) { return Value{{fileURLKey, fileURL}}; }

Value TipUsPost::imageField(Data jpeg, const std::string& filename) {
    return Value{{"type", "image/jpg"}, {"data", std::move(jpeg)}, {"filename", filename}};
}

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
    for (const auto& [key, value] : fields.dictionaryRef()) {
        append(body, "--");
        append(body, boundary);
        append(body, crlf);
        if (isImage(value)) {
            append(body, "Content-Disposition: form-data; name=" + quoted(key) +
                             "; filename=" + quoted(value["filename"].string()));
            append(body, crlf);
            append(body, "Content-Type: image/jpg");
            append(body, crlf);
            append(body, crlf);
            append(body, value["data"].dataRef());
        } else if (isFile(value)) {
            std::string path = pathOfFileURL(value[fileURLKey].string());
            append(body, "Content-Disposition: form-data; name=" + quoted(key) +
                             "; filename=" + quoted(lastPathComponent(path)));
            append(body, crlf);
            append(body, "Content-Type: application/octet-stream");
            append(body, crlf);
            append(body, crlf);
            append(body, platform::FileManager::contentsAtPath(path).value_or(Data{}));
        } else {
            append(body, "Content-Disposition: form-data; name=" + quoted(key));
            append(body, crlf);
            append(body, crlf);
            append(body, value.string());
        }
        append(body, crlf);
    }
    append(body, "--");
    append(body, boundary);
    append(body, "--");
    append(body, crlf);
    return body;
}

std::string TipUsPost::boundaryForFields(const Value& fields) {
    std::vector<Data> contents;
    for (const auto& [key, value] : fields.dictionaryRef()) {
        contents.push_back(contentOf(value).value_or(Data{}));
    }
    std::string candidate = boundary;
    for (int variant = 1;; ++variant) {
        bool clashes = std::any_of(contents.begin(), contents.end(),
                                   [&](const Data& content) { return contains(content, candidate); });
        if (!clashes) {
            return candidate;
        }
        candidate = std::string(boundary) + "-" + std::to_string(variant);
    }
}

bool TipUsPost::requestForFields(const std::string& sendURL, const Value& fields, platform::URLRequest& request) {
    for (const auto& [key, value] : fields.dictionaryRef()) {
        if (isFile(value) && !platform::FileManager::fileExists(pathOfFileURL(value[fileURLKey].string()))) {
            return false;
        }
    }
    std::string chosen = boundaryForFields(fields);
    request = platform::URLRequest(sendURL);
    request.setHTTPMethod("POST");
    request.setValue("multipart/form-data; boundary=" + chosen, "Content-Type");
    request.setHTTPBody(dataForPOSTWithDictionary(fields, chosen));
    return true;
}
