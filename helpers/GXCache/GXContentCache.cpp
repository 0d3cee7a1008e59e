#include "helpers/GXCache/GXContentCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "format/Regex.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

using platform::Array;
using platform::Data;
using platform::FileManager;
using platform::Value;

namespace {

constexpr std::size_t longestFileName = 255;

std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

std::string decimal(long long number) {
    return std::to_string(number);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void removeFolderIfPresent(const std::string& path) {
    // Only a folder: an odd name must never take a database file with it.
    if (FileManager::isDirectory(path)) {
        FileManager::removeItem(path);
    }
}

std::string replacingOccurrences(std::string text, const std::string& target,
                                 const std::string& replacement) {
    if (target.empty()) {
        return text;
    }
    for (std::size_t at = text.find(target); at != std::string::npos;
         at = text.find(target, at + replacement.size())) {
        text.replace(at, target.size(), replacement);
    }
    return text;
}

struct StoredFile {
    std::string path;
    double modified;
};

// The regular files of a folder with their modification times.
std::vector<StoredFile> filesOfFolder(const std::string& folder) {
    std::vector<StoredFile> files;
    for (const std::string& name : FileManager::contentsOfDirectory(folder)) {
        std::string path = FileManager::join(folder, name);
        if (!FileManager::fileSize(path)) {
            continue;
        }
        auto modified = FileManager::modificationDate(path);
        files.push_back({path, modified ? modified->timeIntervalSince1970() : 0});
    }
    return files;
}

std::optional<Data> download(const std::string& address) {
    platform::URLConnection::Result answer =
        platform::URLConnection::sendSynchronousRequest(platform::URLRequest(address));
    if (answer.error || !answer.response || answer.response->statusCode() < 200 ||
        answer.response->statusCode() > 299) {
        return std::nullopt;
    }
    return std::move(answer.data);
}

}  // namespace

GXContentCache::GXContentCache(Value defines, std::unique_ptr<GXDatabase> db,
                               std::string timestampAddress, bool writesLog)
    : _timestampAddress(std::move(timestampAddress)),
      _defines(std::move(defines)),
      _db(std::move(db)),
      _writesLog(writesLog) {}

GXContentCache::~GXContentCache() = default;

void GXContentCache::log(const std::string& line) const {
    if (_writesLog) {
        platform::Log::line(line);
    }
}

std::int64_t GXContentCache::nowInSeconds() {
    return static_cast<std::int64_t>(std::floor(platform::Clock::now().timeIntervalSince1970()));
}

std::int64_t GXContentCache::modificationSeconds(const std::string& path) {
    auto modified = FileManager::modificationDate(path);
    return modified ? static_cast<std::int64_t>(std::floor(modified->timeIntervalSince1970())) : 0;
}

void GXContentCache::stampWithNow(const std::string& path) {
    FileManager::setModificationDate(path, platform::Clock::now());
}

// MARK: Names

std::string GXContentCache::filenameForImageAddress(const std::string& address) {
    std::size_t slash = address.rfind('/');
    return withoutLineBreaks(slash == std::string::npos ? address : address.substr(slash + 1));
}

std::string GXContentCache::extensionOfFilename(const std::string& filename) {
    std::size_t dot = filename.find('.');
    return dot == std::string::npos ? std::string() : filename.substr(dot + 1);
}

std::string GXContentCache::safeFileName(const std::string& name) {
    bool safe = !name.empty() && name != "." && name != ".." && name.size() <= longestFileName &&
                name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
    return safe ? name : hashedName(name);
}

std::string GXContentCache::hashedName(const std::string& name) {
    return unsafeNamePrefix + platform::Crypto::sha1Hex(name);
}

bool GXContentCache::isReservedFolderName(const std::string& name) {
    bool decimalNumber = !name.empty() &&
                         name.find_first_not_of("0123456789", name[0] == '-' ? 1 : 0) ==
                             std::string::npos &&
                         name != "-";
    return name == cacheFolderName || decimalNumber || name.starts_with(unsafeNamePrefix) ||
           endsWith(name, ".sqlite");
}

std::string GXContentCache::safeFolderName(const std::string& name) {
    return isReservedFolderName(name) ? hashedName(name) : safeFileName(name);
}

std::string GXContentCache::folderPathForName(const std::string& name) {
    return FileManager::join(platform::Home::documentsDirectory(), safeFolderName(name));
}

// MARK: Queries

Array GXContentCache::rowsForQuery(const std::string& sql, const Array& bindArray) {
    if (!_db) {
        return {};
    }
    // The rows are taken out of the connection's results at once: a cache
    // held by a screen for its whole life would otherwise keep every answer.
    return _db->takeResult(_db->queryRowsWithSql(sql, bindArray));
}

Value GXContentCache::firstRow(const std::string& sql, const Array& bindArray) {
    Array rows = rowsForQuery(sql, bindArray);
    return rows.empty() ? Value() : std::move(rows.front());
}

std::optional<Data> GXContentCache::serialise(const Value& document) const {
    platform::PropertyListWriting writing =
        platform::PropertyList::write(document, platform::PropertyList::Format::Binary);
    if (!writing) {
        log(platform::stringWithFormat("Error converting from mutable array to binary: %@",
                                       {writing.error}));
        return std::nullopt;
    }
    return std::move(writing.bytes);
}

Value GXContentCache::deserialise(const Value& stored) const {
    const Data& bytes = stored.dataRef();
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::PropertyList::isBinary(view)) {
        log("Feil format");
    }
    platform::PropertyListReading reading = platform::PropertyList::read(view);
    if (!reading) {
        log(platform::stringWithFormat("Error converting from binary to mutable array: %@",
                                       {reading.error}));
        return {};
    }
    return std::move(reading.value);
}

// MARK: Documents

bool GXContentCache::hasDataWithString(const std::string& name) {
    std::string layerKey = name + "_data";
    if (_result.has(layerKey)) {
        return true;
    }
    Value row = firstRow("SELECT * FROM xmlobject WHERE name=?",
                         {GXDatabase::textEntry(1, name)});
    if (!row) {
        return false;
    }
    _result.set(layerKey, std::move(row));
    return true;
}

Value GXContentCache::getValue(const std::string& column, const std::string& objectName) {
    const Value& row = _result[objectName + "_data"];
    return row ? deserialise(row[column]) : Value();
}

bool GXContentCache::isStoredTimeOlderThan(std::int64_t maximumAge, const std::string& layerKey,
                                           const std::string& sql, const Array& bindArray) {
    Value row = firstRow(sql, bindArray);
    std::int64_t stored = row["secondsSinceEpoch"].integer();
    _result.set(layerKey, Value(static_cast<long long>(stored)));
    return nowInSeconds() - stored > maximumAge;
}

bool GXContentCache::isTooOld(std::int64_t maximumAge, const std::string& objectName) {
    return isStoredTimeOlderThan(maximumAge, objectName + "_secondsSinceEpoch",
                                 "SELECT secondsSinceEpoch FROM xmlobject WHERE name=?",
                                 {GXDatabase::textEntry(1, objectName)});
}

bool GXContentCache::isExpiredWithString(const std::string& name) {
    return _result[name + "_secondsSinceEpoch"].integer() < getTimeInterval();
}

bool GXContentCache::addToCacheWithArray(const Value& document, const std::string& objectName) {
    return writeDocument(document, objectName, false);
}

bool GXContentCache::updateCacheWithArray(const Value& document, const std::string& objectName) {
    return writeDocument(document, objectName, true);
}

bool GXContentCache::addToCacheWithArray(const Value& items, const std::string& objectName,
                                         const Images& images) {
    return writeDocumentWithImages(items, objectName, images, false);
}

bool GXContentCache::updateCacheWithArray(const Value& items, const std::string& objectName,
                                          const Images& images) {
    return writeDocumentWithImages(items, objectName, images, true);
}

// A document that cannot be serialised is not written: an update would
// otherwise replace a good stored copy with nothing.
bool GXContentCache::writeDocument(const Value& document, const std::string& name, bool update) {
    std::optional<Data> bytes = serialise(document);
    if (!bytes || !_db) {
        return false;
    }
    platform::Date now = platform::Clock::now();
    std::string seconds = decimal(nowInSeconds());
    std::string timestamp = platform::StringFormat::dateText(now);
    if (update) {
        Value row = firstRow("SELECT id FROM xmlobject WHERE name=?",
                             {GXDatabase::textEntry(1, name)});
        if (row) {
            return _db->queryWithSql(
                "UPDATE xmlobject SET object=?, timestamp=?, secondsSinceEpoch=" + seconds +
                    " WHERE id=" + decimal(row["id"].integer()),
                {GXDatabase::blobEntry(1, std::move(*bytes)), GXDatabase::textEntry(2, timestamp)});
        }
        // Nothing stored under this name yet: the update stores it.
    }
    return _db->queryWithSql(
        "INSERT INTO xmlobject(name, object, timestamp, secondsSinceEpoch) VALUES(?, ?, ?, " +
            seconds + ")",
        {GXDatabase::textEntry(1, name), GXDatabase::blobEntry(2, std::move(*bytes)),
         GXDatabase::textEntry(3, timestamp)});
}

bool GXContentCache::writeDocumentWithImages(const Value& items, const std::string& name,
                                             const Images& images, bool update) {
    Value document = Value::array();
    for (const Value& item : items.arrayRef()) {
        Value copy = item;
        if (copy.isDictionary()) {
            copy.set("filename", filenameForImageAddress(item["image"].string()));
        }
        document.append(std::move(copy));
    }
    if (!writeDocument(document, name, update)) {
        return false;
    }
    std::string folder = folderPathForName(name);
    if (!update) {
        removeFolderIfPresent(folder);
    }
    FileManager::createDirectory(folder);
    for (std::size_t index = 0; index < document.count() && index < images.size(); ++index) {
        std::string filename = document[index]["filename"].string();
        if (filename.empty() || !images[index]) {
            continue;
        }
        std::string path = FileManager::join(folder, safeFileName(filename));
        if (!update && FileManager::fileExists(path)) {
            continue;
        }
        writeImage(*images[index], filename, path);
    }
    if (update) {
        removeLeftoverImages(folder);
    }
    return true;
}

void GXContentCache::removeLeftoverImages(const std::string& folder) const {
    std::vector<StoredFile> files = filesOfFolder(folder);
    if (files.empty()) {
        return;
    }
    double newest = std::max_element(files.begin(), files.end(), [](auto& a, auto& b) {
                        return a.modified < b.modified;
                    })->modified;
    for (const StoredFile& file : files) {
        if (file.modified < newest - leftoverImageAge) {
            FileManager::removeItem(file.path);
        }
    }
}

void GXContentCache::deleteObject(const std::string& name) {
    if (_db) {
        _db->queryWithSql("DELETE FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, name)});
    }
}

// MARK: Pages

bool GXContentCache::hasDataWithInt(int pageId) {
    std::string layerKey = decimal(pageId) + "_data";
    if (_result.has(layerKey)) {
        return true;
    }
    Value row = firstRow("SELECT * FROM html WHERE pageId='" + decimal(pageId) + "'");
    if (!row) {
        return false;
    }
    _result.set(layerKey, std::move(row));
    return true;
}

Value GXContentCache::getValue(const std::string& column, int pageId) {
    const Value& row = _result[decimal(pageId) + "_data"];
    return row ? deserialise(row[column]) : Value();
}

bool GXContentCache::isTooOld(std::int64_t maximumAge, int pageId) {
    return isStoredTimeOlderThan(maximumAge, decimal(pageId) + "_secondsSinceEpoch",
                                 "SELECT secondsSinceEpoch FROM html WHERE pageId='" +
                                     decimal(pageId) + "'",
                                 {});
}

bool GXContentCache::isExpiredWithInt(int pageId) {
    return _result[decimal(pageId) + "_secondsSinceEpoch"].integer() < getTimeInterval();
}

bool GXContentCache::addToCacheWithHTML(const std::string& html, const std::string& objectName,
                                        int pageId) {
    return writePage(html, objectName, pageId, false);
}

bool GXContentCache::updateCacheWithHTML(const std::string& html, const std::string& objectName,
                                         int pageId) {
    return writePage(html, objectName, pageId, true);
}

bool GXContentCache::writePage(const std::string& html, const std::string& name, int pageId,
                               bool update) {
    std::optional<Data> bytes = serialise(Value(html));
    if (!bytes || !_db) {
        return false;
    }
    std::string seconds = decimal(nowInSeconds());
    std::string timestamp = platform::StringFormat::dateText(platform::Clock::now());
    if (update) {
        Value row = firstRow("SELECT id FROM html WHERE pageId=" + decimal(pageId));
        if (row) {
            return _db->queryWithSql(
                "UPDATE html SET html=?, timestamp=?, secondsSinceEpoch=" + seconds +
                    ", name=? WHERE id=" + decimal(row["id"].integer()),
                {GXDatabase::blobEntry(1, std::move(*bytes)), GXDatabase::textEntry(2, timestamp),
                 GXDatabase::textEntry(3, name)});
        }
    }
    return _db->queryWithSql(
        "INSERT INTO html(name, html, timestamp, secondsSinceEpoch, pageId) VALUES(?, ?, ?, " +
            seconds + ", " + decimal(pageId) + ")",
        {GXDatabase::textEntry(1, name), GXDatabase::blobEntry(2, std::move(*bytes)),
         GXDatabase::textEntry(3, timestamp)});
}

void GXContentCache::deleteHTMLWithId(int rowId, int pageId) {
    if (_db) {
        _db->queryWithSql("DELETE FROM html WHERE id=" + decimal(rowId), {});
    }
    removeFolderIfPresent(pageFolderPath(pageId));
}

std::string GXContentCache::pageFolderPath(int pageId) {
    return FileManager::join(platform::Home::documentsDirectory(), decimal(pageId));
}

std::string GXContentCache::findImagesScriptsAndCssFilesInHTML(const std::string& html,
                                                               int pageId) {
    static const format::Regex references = format::Regex::compile(
        "<img.*src=\"((.|\\n)*?)\".*>|<link.*href=\"((.|\\n)*?)\".*>|<script.*src=\"((.|\\n)*?)\".*>");
    std::string folder = pageFolderPath(pageId);
    std::string page = html;
    for (const format::RegexMatch& match : references.matches(html)) {
        std::string reference = !match.group(1).empty()   ? match.group(1)
                                : !match.group(3).empty() ? match.group(3)
                                                          : match.group(5);
        if (reference.empty()) {
            continue;
        }
        std::string address = reference.starts_with("http")
                                  ? reference
                                  : withoutLineBreaks(_defines["pagesURL"].string() + reference);
        std::string filename = filenameForImageAddress(reference);
        if (filename.empty()) {
            continue;
        }
        std::string localName = safeFileName(filename);
        std::string path = FileManager::join(folder, localName);
        FileManager::createDirectory(folder);
        if (!FileManager::fileExists(path)) {
            std::optional<Data> bytes = download(address);
            if (bytes && FileManager::writeAtomically(path, *bytes)) {
                stampWithNow(path);
            }
        }
        // A resource that could not be fetched keeps its address, so the page
        // still finds it on the network.
        if (FileManager::fileExists(path)) {
            page = replacingOccurrences(page, reference, decimal(pageId) + "/" + localName);
        }
    }
    return page;
}

// MARK: Clean-up

bool GXContentCache::beginTransaction() {
    return _db && _db->queryWithSql("BEGIN IMMEDIATE", {});
}

// A COMMIT refused (the file busy past the time-out) leaves the transaction
// open on a connection the cache keeps for its whole life, holding every
// other writer out: it is rolled back, and the deletions are forgotten.
bool GXContentCache::commitTransaction(bool begun) {
    if (!begun) {
        return true;
    }
    if (_db->queryWithSql("COMMIT", {})) {
        return true;
    }
    _db->queryWithSql("ROLLBACK", {});
    return false;
}

void GXContentCache::cleanCacheWithType(const std::string& type) {
    if (type == "xmlobject") {
        cleanDocuments();
    } else if (type == "html") {
        cleanPages();
    }
}

void GXContentCache::cleanDocuments() {
    std::int64_t oldest = nowInSeconds() - _defines["maxAgeObjects"].integer();
    Array rows = rowsForQuery("SELECT id, name FROM xmlobject WHERE secondsSinceEpoch<" + decimal(oldest));
    if (rows.empty()) {
        return;
    }
    bool begun = beginTransaction();
    if (!begun) {
        return;  // busy: the next clean-up tries again
    }
    for (const Value& row : rows) {
        _db->queryWithSql("DELETE FROM xmlobject WHERE id=" + decimal(row["id"].integer()), {});
    }
    if (!commitTransaction(begun)) {
        return;  // the rows are still stored, so their pictures stay
    }
    for (const Value& row : rows) {
        removeFolderIfPresent(folderPathForName(row["name"].string()));
    }
}

void GXContentCache::cleanPages() {
    std::int64_t oldest = nowInSeconds() - _defines["maxAgePages"].integer();
    if (!deletePages(rowsForQuery("SELECT id, pageId FROM html WHERE secondsSinceEpoch<" +
                                  decimal(oldest)))) {
        return;
    }
    deletePages(rowsForQuery(
        "SELECT id, pageId FROM html ORDER BY secondsSinceEpoch DESC, id DESC LIMIT " +
        decimal(surplusPagesPerCleanup) + " OFFSET " + decimal(_defines["maximumPages"].integer())));
}

// The rows go in one transaction; the resource folders only once it is
// committed, so a page still stored never loses its resources.
bool GXContentCache::deletePages(const Array& rows) {
    if (rows.empty()) {
        return true;
    }
    if (!beginTransaction()) {
        return false;
    }
    for (const Value& row : rows) {
        _db->queryWithSql("DELETE FROM html WHERE id=" + decimal(row["id"].intValue()), {});
    }
    if (!commitTransaction(true)) {
        return false;
    }
    for (const Value& row : rows) {
        removeFolderIfPresent(pageFolderPath(row["pageId"].intValue()));
    }
    return true;
}

// MARK: Images

bool GXContentCache::writeImage(const platform::Image& image, const std::string& filename,
                                const std::string& path) const {
    std::string extension = extensionOfFilename(filename);
    Data bytes;
    if (extension == "jpg" || extension == "jpeg" || extension == "gif") {
        bytes = image.JPEGRepresentation(1.0);
    } else if (extension == "png") {
        bytes = image.PNGRepresentation();
    } else {
        return false;
    }
    if (bytes.empty() || !FileManager::writeAtomically(path, bytes)) {
        return false;
    }
    stampWithNow(path);
    return true;
}

bool GXContentCache::addImage(const std::shared_ptr<platform::Image>& image,
                              const std::string& filename, const std::string& folder) {
    std::string folderPath = folderPathForName(folder);
    FileManager::createDirectory(folderPath);
    if (filename.empty() || extensionOfFilename(filename).empty()) {
        return false;
    }
    std::string path = FileManager::join(folderPath, safeFileName(filename));
    if (FileManager::fileExists(path)) {
        return false;
    }
    std::string extension = extensionOfFilename(filename);
    bool written = extension == "jpg" || extension == "jpeg" || extension == "gif" ||
                   extension == "png";
    if (!written) {
        return true;  // a kind of file the cache does not keep
    }
    return image && writeImage(*image, filename, path);
}

bool GXContentCache::fileExists(const std::string& filename, const std::string& folder) const {
    if (filename.empty()) {
        return false;
    }
    return FileManager::fileExists(
        FileManager::join(folderPathForName(folder), safeFileName(filename)));
}

GXContentCache::Images GXContentCache::getImages(const std::string& folder, const Value& objects) {
    std::string folderPath = folderPathForName(folder);
    std::map<std::string, std::shared_ptr<platform::Image>> stored;
    for (const std::string& name : FileManager::contentsOfDirectory(folderPath)) {
        if (name.size() >= 4 && (endsWith(name, "jpg") || endsWith(name, "png"))) {
            stored.emplace(name, nullptr);  // decoded when an item asks for it
        }
    }
    std::shared_ptr<platform::Image> placeholder =
        platform::Image::named(_defines["placeholderImageName"].string());
    _images.clear();
    for (const Value& item : objects.arrayRef()) {
        auto found = stored.find(safeFileName(item["filename"].string()));
        if (found != stored.end() && !found->second) {
            found->second =
                platform::Image::imageWithContentsOfFile(FileManager::join(folderPath, found->first));
        }
        bool usable = found != stored.end() && found->second;
        _images.push_back(usable ? found->second : placeholder);
    }
    return _images;
}

void GXContentCache::cleanImages(const std::string& folder, int maximum) {
    _maxImages = maximum;
    cleanImages(folder);
}

void GXContentCache::cleanImages(const std::string& folder) {
    std::string folderPath = folderPathForName(folder) + "/";
    std::vector<StoredFile> files = filesOfFolder(folderPath);
    std::int64_t limit = _maxImages >= 1 ? _maxImages : _defines["maximumImages"].integer();
    if (static_cast<std::int64_t>(files.size()) <= limit) {
        return;
    }
    double oldest = platform::Clock::now().timeIntervalSince1970() - _defines["maxAgeImages"].real();
    std::vector<StoredFile> kept;
    for (StoredFile& file : files) {
        if (file.modified < oldest) {
            FileManager::removeItem(file.path);
        } else {
            kept.push_back(std::move(file));
        }
    }
    // Without a limit the age pass is all there is.
    if (limit < 1 || static_cast<std::int64_t>(kept.size()) <= limit) {
        return;
    }
    std::sort(kept.begin(), kept.end(), [](const StoredFile& a, const StoredFile& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
    });
    std::size_t surplus = kept.size() - static_cast<std::size_t>(limit);
    for (std::size_t index = 0; index < surplus; ++index) {
        FileManager::removeItem(kept[index].path);
    }
}

// MARK: The server's time

std::int64_t GXContentCache::getTimeInterval() const {
    if (_timestampAddress.empty()) {
        return unknownServerTime;
    }
    platform::URLRequest request(_timestampAddress, timestampRequestTimeout);
    request.setHTTPMethod("HEAD");
    platform::URLConnection::Result answer = platform::URLConnection::sendSynchronousRequest(request);
    // An error page's date says nothing about the document.
    if (answer.error || !answer.response || answer.response->statusCode() < 200 ||
        answer.response->statusCode() > 299) {
        return unknownServerTime;
    }
    std::string lastModified = answer.response->valueForHTTPHeaderField("Last-Modified");
    if (lastModified.empty()) {
        return unknownServerTime;
    }
    platform::DateFormatter formatter("EEE, dd LLL yyyy HH:mm:ss zzz");
    std::optional<platform::Date> date = formatter.dateFromString(lastModified);
    if (!date) {
        return unknownServerTime;
    }
    return static_cast<std::int64_t>(std::floor(date->timeIntervalSince1970()));
}
