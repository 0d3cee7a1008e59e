#include "newsroom/src/TipReceiverService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "newsroom/src/MultipartParser.h"
#include "newsroom/src/Newsroom.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace newsroom {

namespace {

constexpr const char* textType = "text/plain; charset=utf-8";
constexpr const char* tipPrefix = "tip-";
constexpr const char* listName = "tip.plist";

Response refusal(const std::string& reason) { return Response::withBody(reason + "\n", textType, 400); }

std::string tipName(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%06d", tipPrefix, number);
    return text;
}

int numberOfTip(const std::string& name) {
    if (name.rfind(tipPrefix, 0) != 0 || name.size() != 10) {
        return 0;
    }
    int number = 0;
    for (char c : name.substr(4)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// A part's file: its place and, when the name is plain, the name itself
// ("03-text"); the sender's own names and file names never become paths.
std::string contentFileName(std::size_t index, const Request::Part& part) {
    std::string safe;
    for (char c : part.name.substr(0, 40)) {
        safe += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
    }
    char prefix[24];  // room for any size_t
    std::snprintf(prefix, sizeof prefix, "%02zu-", index + 1);
    return prefix + (safe.empty() ? std::string("part") : safe);
}

bool isTextField(const Request::Part& part) { return part.filename.empty(); }

// Plain text as text in the list; anything else (control characters, bytes
// that are no UTF-8) as its bytes, which every reader takes back as they were.
platform::Value listed(const std::string& text) {
    bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    return plain ? platform::Value(text) : platform::Value(platform::Data(text.begin(), text.end()));
}

}  // namespace

const Request::Part* TipReceiverService::Tip::part(const std::string& name) const {
    for (const auto& candidate : parts) {
        if (candidate.name == name) {
            return &candidate;
        }
    }
    return nullptr;
}

TipReceiverService::TipReceiverService(std::string dataDirectory) : _dataDirectory(std::move(dataDirectory)) {
    if (!_dataDirectory.empty()) {
        platform::FileManager::createDirectory(tipsFolder());
    }
}

std::shared_ptr<TipReceiverService> TipReceiverService::installIn(Newsroom& newsroom, const std::string& dataDirectory,
                                                                  const std::string& host) {
    auto service = std::make_shared<TipReceiverService>(dataDirectory);
    newsroom.handle("POST", Route{host, path}, [service](const Request& request) { return service->answer(request); });
    // The list of tips is the newsroom's own page, not the tip desk's: asked
    // through a deployment host name it is not there.
    newsroom.handle("GET", Route{"*", "/_newsroom/tips"}, [service, &newsroom](const Request& request) {
        if (!newsroom.isOwnAddress(request.host)) {
            return Response::withBody("not found\n", textType, 404);
        }
        return Response::withBody(service->listing(), textType);
    });
    return service;
}

std::string TipReceiverService::tipsFolder() const {
    return _dataDirectory.empty() ? std::string() : platform::FileManager::join(_dataDirectory, "tips");
}

// The body was read once, into the request's parts, by the newsroom.
Response TipReceiverService::answer(const Request& request) {
    if (request.bodySize > longestBody) {
        return Response::withBody("a tip may have at most " + std::to_string(longestBody) + " bytes\n", textType, 413);
    }
    if (!MultipartParser::boundaryOf(request.headers.value("Content-Type"))) {
        return refusal("expected a multipart/form-data body with a boundary");
    }
    if (!request.partsError.empty()) {
        return refusal("unreadable body: " + request.partsError);
    }
    for (const char* required : {"name", "app"}) {
        auto found = std::find_if(request.parts.begin(), request.parts.end(), [&](const Request::Part& part) {
            return part.name == required && isTextField(part);
        });
        if (found == request.parts.end()) {
            return refusal(std::string("missing field \"") + required + "\"");
        }
    }
    std::string identifier;
    if (!keep(request.parts, identifier)) {
        return Response::withBody("the tip could not be stored\n", textType, 500);
    }
    return Response::withBody("ok " + identifier + "\n", textType);
}

// Only the tip's number is taken under the lock: its files are written (and
// synced) while other tips come and go, and it appears, whole, by one move.
bool TipReceiverService::keep(const std::vector<Request::Part>& parts, std::string& identifier) {
    if (_dataDirectory.empty()) {
        std::lock_guard lock(_mutex);
        identifier = tipName(takeNumberLocked());
        _memory.push_back({identifier, parts});
        return true;
    }
    {
        std::lock_guard lock(_mutex);
        identifier = tipName(takeNumberLocked());
    }
    std::string incoming = platform::FileManager::join(tipsFolder(), ".incoming-" + identifier);
    platform::FileManager::removeItem(incoming);
    if (!write(incoming, parts) ||
        !platform::FileManager::moveItem(incoming, platform::FileManager::join(tipsFolder(), identifier))) {
        platform::FileManager::removeItem(incoming);
        return false;
    }
    return true;
}

bool TipReceiverService::write(const std::string& folder, const std::vector<Request::Part>& parts) const {
    if (!platform::FileManager::createDirectory(folder)) {
        return false;
    }
    platform::Value list = platform::Value::array();
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Request::Part& part = parts[index];
        std::string file = contentFileName(index, part);
        if (!platform::FileManager::writeAtomically(platform::FileManager::join(folder, file), part.content)) {
            return false;
        }
        platform::Value entry = platform::Value::dictionary();
        entry.set("name", listed(part.name));
        entry.set("filename", listed(part.filename));
        entry.set("contentType", listed(part.contentType));
        entry.set("size", static_cast<long long>(part.content.size()));
        entry.set("file", file);
        list.append(std::move(entry));
    }
    return static_cast<bool>(platform::PropertyList::writeFile(list, platform::FileManager::join(folder, listName),
                                                               platform::PropertyList::Format::XML));
}

// Numbers go on from the highest in the folder when the desk opened.
int TipReceiverService::takeNumberLocked() {
    if (_lastNumber < 0) {
        _lastNumber = static_cast<int>(_memory.size());
        if (!_dataDirectory.empty()) {
            for (const auto& name : platform::FileManager::contentsOfDirectory(tipsFolder())) {
                _lastNumber = std::max(_lastNumber, numberOfTip(name));
            }
        }
    }
    return ++_lastNumber;
}

std::vector<TipReceiverService::Tip> TipReceiverService::tips() const {
    std::lock_guard lock(_mutex);
    if (_dataDirectory.empty()) {
        return _memory;
    }
    std::vector<std::string> names;
    for (const auto& name : platform::FileManager::contentsOfDirectory(tipsFolder())) {
        if (numberOfTip(name) > 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<Tip> found;
    for (const auto& name : names) {
        std::string folder = platform::FileManager::join(tipsFolder(), name);
        auto list = platform::PropertyList::readFile(platform::FileManager::join(folder, listName));
        if (!list) {
            continue;
        }
        Tip tip{name, {}};
        for (const auto& entry : list.value.arrayRef()) {
            platform::Data nameBytes = entry["name"].data();
            platform::Data filenameBytes = entry["filename"].data();
            auto content = platform::FileManager::contentsAtPath(
                platform::FileManager::join(folder, entry["file"].string()));
            platform::Data typeBytes = entry["contentType"].data();
            tip.parts.push_back({std::string(nameBytes.begin(), nameBytes.end()),
                                 std::string(filenameBytes.begin(), filenameBytes.end()),
                                 std::string(typeBytes.begin(), typeBytes.end()),
                                 content ? std::string(content->begin(), content->end()) : std::string()});
        }
        found.push_back(std::move(tip));
    }
    return found;
}

// One tip a line: its name, then each part as name=text (at most 60 bytes
// shown) or name:filename (size).
std::string TipReceiverService::listing() const {
    std::string text;
    for (const auto& tip : tips()) {
        text += tip.identifier;
        for (const auto& part : tip.parts) {
            if (isTextField(part)) {
                std::string shown = part.content.substr(0, 60);
                std::replace(shown.begin(), shown.end(), '\n', ' ');
                std::replace(shown.begin(), shown.end(), '\r', ' ');
                text += " " + part.name + "=" + shown + (part.content.size() > 60 ? "…" : "");
            } else {
                text += " " + part.name + ":" + part.filename + " (" + std::to_string(part.content.size()) + " bytes)";
            }
        }
        text += "\n";
    }
    return text;
}

}  // namespace newsroom
