/*
 * Stores web pages in table html by page id and keeps each page's resources in a folder of its
 * own. hasData caches the whole row, HTML included, under "<pageId>_data" for value to
 * deserialise, and isTooOld caches the write time for storedSeconds. clean deletes rows by age and
 * then by count through removeRows, which removes folders only after the deletes commit.
 * withStoredResources works on HTML alone: it finds references with PageResourceReferences,
 * downloads each missing file and points the page at the local copy.
 */
#include "helpers/GXCache/StoredPages.h"

#include <optional>
#include <utility>

#include "helpers/GXCache/CacheFiles.h"
#include "helpers/GXCache/CacheTable.h"
#include "helpers/GXCache/GXDatabase.h"
#include "helpers/GXCache/PageResourceReferences.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

using platform::Array;
using platform::Data;
using platform::FileManager;
using platform::Value;

namespace {

std::string decimal(long long number) { return std::to_string(number); }

// Drops "\n" and "\r" anywhere, since a found reference may span lines.
std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

std::string replacingOccurrences(std::string text, const std::string& target, const std::string& replacement) {
    // An empty target would match at every position, so the text comes back unchanged.
    if (target.empty()) {
        return text;
    }
    // The search resumes after the inserted text, so a replacement that contains the target is not
    // replaced again: replacing "a" with "ab" in "aa" gives "abab".
    for (std::size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + replacement.size())) {
        text.replace(at, target.size(), replacement);
    }
    return text;
}

std::optional<Data> download(const std::string& address) {
    platform::URLConnection::Result answer = platform::URLConnection::sendSynchronousRequest(
        platform::URLRequest(address, platform::FetchLimits::waitSeconds));
    if (!answer.succeeded()) {
        return std::nullopt;
    }
    return std::move(answer.data);
}

}  // namespace

bool StoredPages::hasData(int pageId) {
    std::string layerKey = decimal(pageId) + "_data";
    if (_layer.has(layerKey)) {
        return true;
    }
    // The whole row, HTML blob included, is read and cached.
    Value row = _table.firstRow("SELECT * FROM html WHERE pageId='" + decimal(pageId) + "'");
    if (!row) {
        return false;
    }
    _layer.set(layerKey, std::move(row));
    return true;
}

Value StoredPages::value(const std::string& column, int pageId) const {
    const Value& row = _layer[decimal(pageId) + "_data"];
    return row ? _table.deserialise(row[column]) : Value();
}

bool StoredPages::isTooOld(std::int64_t maximumAge, int pageId) {
    std::int64_t stored = _table.storedSeconds(
        "SELECT secondsSinceEpoch FROM html WHERE pageId='" + decimal(pageId) + "'", {});
    _layer.set(decimal(pageId) + "_secondsSinceEpoch", Value(static_cast<long long>(stored)));
    return CacheFiles::nowInSeconds() - stored > maximumAge;
}

std::int64_t StoredPages::storedSeconds(int pageId) const {
    return _layer[decimal(pageId) + "_secondsSinceEpoch"].integer();
}

bool StoredPages::write(const std::string& html, const std::string& name, int pageId, bool update) {
    // The page is serialised first; when that fails, or there is no database, nothing is changed.
    std::optional<Data> bytes = _table.serialise(Value(html));
    if (!bytes || !_table.db()) {
        return false;
    }
    std::string seconds = decimal(CacheFiles::nowInSeconds());
    std::string timestamp = platform::StringFormat::dateText(platform::Clock::now());
    // An update with no row for this page falls through to the insert below.
    if (update) {
        Value row = _table.firstRow("SELECT id FROM html WHERE pageId=" + decimal(pageId));
        if (row) {
            // An update also replaces the row's name.
            return _table.run("UPDATE html SET html=?, timestamp=?, secondsSinceEpoch=" + seconds +
                                  ", name=? WHERE id=" + decimal(row["id"].integer()),
                              {GXDatabase::blobEntry(1, std::move(*bytes)), GXDatabase::textEntry(2, timestamp),
                               GXDatabase::textEntry(3, name)});
        }
    }
    return _table.run("INSERT INTO html(name, html, timestamp, secondsSinceEpoch, pageId) VALUES(?, ?, ?, " + seconds +
                          ", " + decimal(pageId) + ")",
                      {GXDatabase::textEntry(1, name), GXDatabase::blobEntry(2, std::move(*bytes)),
                       GXDatabase::textEntry(3, timestamp)});
}

void StoredPages::remove(int rowId, int pageId) {
    _table.run("DELETE FROM html WHERE id=" + decimal(rowId));
    CacheFiles::removeFolderIfPresent(CacheFiles::pageFolderPath(pageId));
}

void StoredPages::clean(std::int64_t maximumAge, std::int64_t maximumPages) {
    // With now 10000 and maximumAge 3600, rows written before 6400 are removed.
    std::int64_t oldest = CacheFiles::nowInSeconds() - maximumAge;
    // When the old rows cannot be committed, the count limit is not tried.
    if (!removeRows(_table.rows("SELECT id, pageId FROM html WHERE secondsSinceEpoch<" + decimal(oldest)))) {
        return;
    }
    // Ordered newest first, the first maximumPages rows are skipped and at most
    // surplusPagesPerCleanup after them are removed. With 120 rows left and maximumPages 100, rows
    // 101 to 120 go.
    removeRows(_table.rows("SELECT id, pageId FROM html ORDER BY secondsSinceEpoch DESC, id DESC LIMIT " +
                           decimal(surplusPagesPerCleanup) + " OFFSET " + decimal(maximumPages)));
}

// A page still stored never loses its resources.
bool StoredPages::removeRows(const Array& rows) {
    if (rows.empty()) {
        // No rows means nothing to delete, which counts as success.
        return true;
    }
    bool committed = _table.inTransaction([&] {
        for (const Value& row : rows) {
            _table.run("DELETE FROM html WHERE id=" + decimal(row["id"].intValue()));
        }
    });
    if (!committed) {
        return false;
    }
    for (const Value& row : rows) {
        CacheFiles::removeFolderIfPresent(CacheFiles::pageFolderPath(row["pageId"].intValue()));
    }
    return true;
}

std::string StoredPages::withStoredResources(const std::string& html, int pageId, const std::string& pagesURL) {
    std::string folder = CacheFiles::pageFolderPath(pageId);
    // References are found in the original HTML, and replacements go into this copy.
    std::string page = html;
    for (const std::string& reference : PageResourceReferences::find(html)) {
        if (reference.empty()) {
            continue;
        }
        // A reference starting with "http" is used as it is; any other is appended to pagesURL,
        // for example "img/a.png" after a base ending in "/".
        std::string address = reference.starts_with("http") ? reference : withoutLineBreaks(pagesURL + reference);
        std::string filename = CacheFiles::filenameForImageAddress(reference);
        // A reference with no file name is left as it is.
        if (filename.empty()) {
            continue;
        }
        std::string localName = CacheFiles::safeFileName(filename);
        std::string path = FileManager::join(folder, localName);
        FileManager::createDirectory(folder);
        // A file already stored is reused without a download, and only a successful write gets the
        // current time stamp.
        if (!FileManager::fileExists(path)) {
            std::optional<Data> bytes = download(address);
            if (bytes && FileManager::writeAtomically(path, *bytes)) {
                CacheFiles::stampWithNow(path);
            }
        }
        if (FileManager::fileExists(path)) {
            // Every occurrence is pointed at "<pageId>/<localName>", for example "12/a.png" for
            // page 12.
            page = replacingOccurrences(page, reference, decimal(pageId) + "/" + localName);
        }
    }
    return page;
}
