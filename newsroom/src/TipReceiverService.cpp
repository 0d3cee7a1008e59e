#include "newsroom/src/TipReceiverService.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "newsroom/src/MultipartParser.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/SpooledFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace newsroom {

namespace {

constexpr const char* textType = "text/plain; charset=utf-8";
constexpr const char* tipPrefix = "tip-";
constexpr const char* listName = "tip.plist";
constexpr const char* incomingPrefix = ".incoming-";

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
        removeUnfinishedTips();
    }
}

// A tip is written in a hidden folder and appears by one move; one still
// hidden was being written when the newsroom was killed.
void TipReceiverService::removeUnfinishedTips() const {
    for (const auto& name : platform::FileManager::contentsOfDirectory(tipsFolder())) {
        if (name.rfind(incomingPrefix, 0) == 0) {
            platform::FileManager::removeItem(platform::FileManager::join(tipsFolder(), name));
        }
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
    const Request::Part* id = request.part(idField);
    if (id && (!isTextField(*id) || id->content.empty() || id->content.size() > longestId)) {
        return refusal(std::string("a tip's \"") + idField + "\" is text of 1 to " + std::to_string(longestId) +
                       " bytes");
    }
    Kept kept = keep(request.parts, id ? id->content : std::string());
    if (!kept.ok) {
        return Response::withBody("the tip could not be stored\n", textType, 500);
    }
    return Response::withBody("ok " + kept.identifier + "\n", textType);
}

// Only the tip's number (and its id) is taken under the lock: its files are
// written (and synced) while other tips come and go, and it appears, whole,
// by one move. A second tip under an id being kept waits for nothing: it is
// answered with the first one's number.
TipReceiverService::Kept TipReceiverService::keep(const std::vector<Request::Part>& parts, const std::string& tipId) {
    std::string identifier;
    {
        std::lock_guard lock(_mutex);
        lookUpIdsLocked();
        if (!tipId.empty()) {
            auto known = _ids.find(tipId);
            if (known != _ids.end()) {
                return {true, known->second};
            }
        }
        identifier = tipName(takeNumberLocked());
        if (!tipId.empty()) {
            _ids[tipId] = identifier;
        }
        if (_dataDirectory.empty()) {
            _memory.push_back({identifier, parts, {}});
            return {true, identifier};
        }
    }
    std::string incoming = platform::FileManager::join(tipsFolder(), incomingPrefix + identifier);
    platform::FileManager::removeItem(incoming);
    if (!write(incoming, parts) ||
        !platform::FileManager::moveItem(incoming, platform::FileManager::join(tipsFolder(), identifier))) {
        platform::FileManager::removeItem(incoming);
        std::lock_guard lock(_mutex);
        _ids.erase(tipId);
        return {};
    }
    return {true, identifier};
}

bool TipReceiverService::write(const std::string& folder, const std::vector<Request::Part>& parts) const {
    if (!platform::FileManager::createDirectory(folder)) {
        return false;
    }
    platform::Value list = platform::Value::array();
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Request::Part& part = parts[index];
        std::string file = contentFileName(index, part);
        std::string path = platform::FileManager::join(folder, file);
        bool written = part.file ? part.file->moveTo(path)
                                 : static_cast<bool>(platform::FileManager::writeAtomically(path, part.content));
        if (!written) {
            return false;
        }
        platform::Value entry = platform::Value::dictionary();
        entry.set("name", listed(part.name));
        entry.set("filename", listed(part.filename));
        entry.set("contentType", listed(part.contentType));
        entry.set("size", static_cast<long long>(part.size()));
        entry.set("file", file);
        list.append(std::move(entry));
    }
    return static_cast<bool>(platform::PropertyList::writeFile(list, platform::FileManager::join(folder, listName),
                                                               platform::PropertyList::Format::XML));
}

// The ids of the tips kept before the desk opened, read once.
void TipReceiverService::lookUpIdsLocked() {
    if (_idsLookedUp || _dataDirectory.empty()) {
        return;
    }
    _idsLookedUp = true;
    for (const auto& name : storedNames()) {
        if (auto tip = readTip(name, false)) {
            if (const Request::Part* id = tip->part(idField)) {
                _ids.emplace(id->content, name);
            }
        }
    }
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

std::vector<std::string> TipReceiverService::storedNames() const {
    std::vector<std::string> names;
    for (const auto& name : platform::FileManager::contentsOfDirectory(tipsFolder())) {
        if (numberOfTip(name) > 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A stored tip; without `withFiles` the contents of file parts are left
// empty (their sizes are in `sizes` all the same).
std::optional<TipReceiverService::Tip> TipReceiverService::readTip(const std::string& name, bool withFiles) const {
    std::string folder = platform::FileManager::join(tipsFolder(), name);
    auto list = platform::PropertyList::readFile(platform::FileManager::join(folder, listName));
    if (!list) {
        return std::nullopt;
    }
    auto text = [](const platform::Value& value) {
        platform::Data bytes = value.data();
        return std::string(bytes.begin(), bytes.end());
    };
    Tip tip{name, {}, {}};
    for (const auto& entry : list.value.arrayRef()) {
        Request::Part part{text(entry["name"]), text(entry["filename"]), text(entry["contentType"]), {}, nullptr};
        if (withFiles || isTextField(part)) {
            auto content = platform::FileManager::contentsAtPath(
                platform::FileManager::join(folder, entry["file"].string()));
            part.content = content ? std::string(content->begin(), content->end()) : std::string();
        }
        tip.sizes.push_back(static_cast<std::size_t>(std::max<std::int64_t>(0, entry["size"].integer())));
        tip.parts.push_back(std::move(part));
    }
    return tip;
}

std::vector<TipReceiverService::Tip> TipReceiverService::tips() const {
    std::lock_guard lock(_mutex);
    if (_dataDirectory.empty()) {
        std::vector<Tip> kept = _memory;
        for (auto& tip : kept) {
            for (auto& part : tip.parts) {
                part.content = part.bytes();
                part.file.reset();
            }
        }
        return kept;
    }
    std::vector<Tip> found;
    for (const auto& name : storedNames()) {
        if (auto tip = readTip(name, true)) {
            found.push_back(std::move(*tip));
        }
    }
    return found;
}

// One tip a line: its name, then each part as name=text (at most 60 bytes
// shown) or name:filename (size).
std::string TipReceiverService::listing() const {
    std::vector<Tip> listed;
    {
        std::lock_guard lock(_mutex);
        listed = _memory;
    }
    for (auto& tip : listed) {
        for (const auto& part : tip.parts) {
            tip.sizes.push_back(part.size());
        }
    }
    for (const auto& name : _dataDirectory.empty() ? std::vector<std::string>() : storedNames()) {
        if (auto tip = readTip(name, false)) {
            listed.push_back(std::move(*tip));
        }
    }
    std::string text;
    for (const auto& tip : listed) {
        text += tip.identifier;
        for (std::size_t index = 0; index < tip.parts.size(); ++index) {
            const Request::Part& part = tip.parts[index];
            if (isTextField(part)) {
                std::string shown = part.content.substr(0, 60);
                std::replace(shown.begin(), shown.end(), '\n', ' ');
                std::replace(shown.begin(), shown.end(), '\r', ' ');
                text += " " + part.name + "=" + shown + (part.content.size() > 60 ? "…" : "");
            } else {
                text += " " + part.name + ":" + part.filename + " (" + std::to_string(tip.sizes[index]) + " bytes)";
            }
        }
        text += "\n";
    }
    return text;
}

}  // namespace newsroom
