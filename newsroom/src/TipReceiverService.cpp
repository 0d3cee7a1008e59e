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

// Plain names as text in the list; anything else as its bytes.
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
    newsroom.handle("GET", Route{"*", "/_newsroom/tips"}, [service](const Request&) {
        return Response::withBody(service->listing(), textType);
    });
    return service;
}

std::string TipReceiverService::tipsFolder() const {
    return _dataDirectory.empty() ? std::string() : platform::FileManager::join(_dataDirectory, "tips");
}

Response TipReceiverService::answer(const Request& request) {
    std::optional<std::string> boundary = MultipartParser::boundaryOf(request.headers.value("Content-Type"));
    if (!boundary) {
        return refusal("expected a multipart/form-data body with a boundary");
    }
    MultipartParser::Result read = MultipartParser::parse(request.body, *boundary);
    if (!read.ok()) {
        return refusal("unreadable body: " + read.error);
    }
    for (const char* required : {"name", "app"}) {
        auto found = std::find_if(read.parts.begin(), read.parts.end(), [&](const Request::Part& part) {
            return part.name == required && isTextField(part);
        });
        if (found == read.parts.end()) {
            return refusal(std::string("missing field \"") + required + "\"");
        }
    }
    std::string identifier;
    if (!keep(read.parts, identifier)) {
        return Response::withBody("the tip could not be stored\n", textType, 500);
    }
    return Response::withBody("ok " + identifier + "\n", textType);
}

bool TipReceiverService::keep(const std::vector<Request::Part>& parts, std::string& identifier) {
    std::lock_guard lock(_mutex);
    identifier = tipName(nextNumberLocked());
    if (_dataDirectory.empty()) {
        _memory.push_back({identifier, parts});
        return true;
    }
    // Written beside the tips, then moved in whole.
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
        entry.set("contentType", part.contentType);
        entry.set("size", static_cast<long long>(part.content.size()));
        entry.set("file", file);
        list.append(std::move(entry));
    }
    return static_cast<bool>(platform::PropertyList::writeFile(list, platform::FileManager::join(folder, listName),
                                                               platform::PropertyList::Format::XML));
}

int TipReceiverService::nextNumberLocked() const {
    int highest = static_cast<int>(_memory.size());
    if (!_dataDirectory.empty()) {
        for (const auto& name : platform::FileManager::contentsOfDirectory(tipsFolder())) {
            highest = std::max(highest, numberOfTip(name));
        }
    }
    return highest + 1;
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
            auto content = platform::FileManager::contentsAtPath(platform::FileManager::join(folder, entry["file"].string()));
            tip.parts.push_back({std::string(nameBytes.begin(), nameBytes.end()),
                                 std::string(filenameBytes.begin(), filenameBytes.end()), entry["contentType"].string(),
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
