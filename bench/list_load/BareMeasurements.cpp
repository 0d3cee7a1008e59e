/*
 * Does the list load without the application, for comparison. prepareBare initialises curl and
 * libxml2 and creates a feed table in home/bare.sqlite. loadListBare makes one GET to loopback,
 * SAX-parses the bytes while copying six fields of each kept item, and inserts the raw bytes as
 * one row. readListBackBare opens the application's own cache database read-only, selects the
 * stored list by its prefixed name and reads the blob as a binary plist. The three SAX callbacks
 * share one BareReader through libxml2's user pointer: startElement aims buffer at a field,
 * characters appends to it, and endElement clears it and closes an item.
 */
#include <curl/curl.h>
#include <libxml/parser.h>
#include <plist/plist.h>
#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFeed.h"
#include "Classes/blog/ArticleListLoader.h"
#include "Measurements.h"
#include "platform/foundation/FetchLimits.h"

namespace {

// The fields the application keeps of an item.
struct BareStory {
    std::string title, link, summary, date, image, guid;
};

// buffer is non-null only between a field's start tag and the next tag. inItem is false outside
// items and inside items past the cap, so nothing of those is copied.
struct BareReader {
    std::vector<BareStory> stories;
    BareStory current;
    std::string* buffer = nullptr;
    bool inItem = false;
};

bool named(const xmlChar* name, const char* expected) {
    return std::strcmp(reinterpret_cast<const char*>(name), expected) == 0;
}

void startElement(void* user, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                  int attributeCount, int, const xmlChar** attributes) {
    auto& reader = *static_cast<BareReader*>(user);
    // Cleared at every start tag so that text inside an unrecognised element is not appended to
    // the field opened before it.
    reader.buffer = nullptr;
    // Prefixed elements such as media:title end here with buffer left null, so their text is
    // dropped.
    if (prefix) {
        return;
    }
    if (named(name, "item")) {
        // As the application's list: the first items are kept, the rest read past.
        reader.inItem = reader.stories.size() < platform::FetchLimits::listItems;
        reader.current = BareStory();
    } else if (!reader.inItem) {
        return;
    } else if (named(name, "title")) {
        reader.buffer = &reader.current.title;
    } else if (named(name, "link")) {
        reader.buffer = &reader.current.link;
    } else if (named(name, "description")) {
        reader.buffer = &reader.current.summary;
    } else if (named(name, "pubDate")) {
        reader.buffer = &reader.current.date;
    } else if (named(name, "guid")) {
        reader.buffer = &reader.current.guid;
    } else if (named(name, "enclosure")) {
        for (int index = 0; index < attributeCount; ++index) {
            // libxml2's SAX2 gives five pointers per attribute: local name, prefix, URI, value
            // start and value end. The value is [3, 4) and is not null-terminated, so it is
            // appended by length.
            const xmlChar** attribute = attributes + 5 * index;
            if (named(attribute[0], "url")) {
                reader.current.image.append(reinterpret_cast<const char*>(attribute[3]),
                                            static_cast<std::size_t>(attribute[4] - attribute[3]));
            }
        }
    }
}

void endElement(void* user, const xmlChar* name, const xmlChar* prefix, const xmlChar*) {
    auto& reader = *static_cast<BareReader*>(user);
    // Clearing on every end tag keeps the whitespace between elements out of the field that just
    // closed.
    reader.buffer = nullptr;
    // Only the end of a kept, unprefixed item stores the story. The moved-from current is reset at
    // the next item's start.
    if (!prefix && named(name, "item") && reader.inItem) {
        reader.stories.push_back(std::move(reader.current));
        reader.inItem = false;
    }
}

void characters(void* user, const xmlChar* text, int length) {
    auto& reader = *static_cast<BareReader*>(user);
    // libxml2 may deliver one element's text in several calls (for example around entities), and
    // appending joins the pieces.
    if (reader.buffer) {
        reader.buffer->append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }
}

std::shared_ptr<std::vector<BareStory>> parse(const std::string& bytes) {
    xmlSAXHandler handler;
    // Zeroing leaves every other callback null, so only these three run. XML_SAX2_MAGIC selects
    // the namespace-aware startElementNs and endElementNs forms.
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    BareReader reader;
    if (xmlSAXUserParseMemory(&handler, &reader, bytes.data(), static_cast<int>(bytes.size())) != 0) {
        throw std::runtime_error("the feed does not parse");
    }
    // The stories move into a shared_ptr so Loaded can hold them past the stopped clock.
    return std::make_shared<std::vector<BareStory>>(std::move(reader.stories));
}

// Returning size * count tells curl that every byte was taken; a smaller return makes curl abort
// the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string fetch(const MeasurementSetting& setting) {
    // The URL reaches loopback by number, while the Host header below carries the feed's host
    // name. The server registers each document under that host and path.
    std::string url = "http://127.0.0.1:" + std::to_string(setting.port) + benchFeedPath(setting.items);
    std::string host = "Host: " + std::string(benchFeedHost);
    CURL* handle = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, host.c_str());
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    // The outcome is only examined after the header list and handle are freed, so the throw below
    // leaks neither.
    CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
    // Both a transport failure and any status other than 200, such as 404 for an unserved size,
    // throw.
    if (code != CURLE_OK || status != 200) {
        throw std::runtime_error("the feed cannot be fetched");
    }
    return body;
}

sqlite3* openDatabase(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path);
    }
    return db;
}

// The bare side's own database, kept apart from the application's cache in the same home.
std::string bareDatabasePath(const MeasurementSetting& setting) { return setting.home + "/bare.sqlite"; }

}  // namespace

void prepareBare(const MeasurementSetting& setting) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    xmlInitParser();
    // Only this open may create the file; loadListBare opens it without SQLITE_OPEN_CREATE, so
    // prepareBare must run first.
    sqlite3* db = openDatabase(bareDatabasePath(setting), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // IF NOT EXISTS lets preparation run again on the same home without error.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS feed(name TEXT, object BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

Loaded loadListBare(const MeasurementSetting& setting) {
    std::string bytes = fetch(setting);
    auto stories = parse(bytes);
    sqlite3* db = openDatabase(bareDatabasePath(setting), SQLITE_OPEN_READWRITE);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO feed(name, object) VALUES('bench', ?)", -1, &insert, nullptr);
    // With SQLITE_STATIC, SQLite does not copy the bytes, so bytes must outlive the step; it lives
    // until the function returns.
    sqlite3_bind_blob64(insert, 1, bytes.data(), bytes.size(), SQLITE_STATIC);
    int code = sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    // Checked after finalize and close so that the throw leaves no statement or connection open.
    if (code != SQLITE_DONE) {
        throw std::runtime_error("the insert failed");
    }
    // Only the parsed stories are kept alive; the fetched bytes are freed on return, after the
    // timed insert.
    return {stories->size(), stories};
}

Loaded readListBackBare(const MeasurementSetting& setting) {
    // This is the application's cache, so a bare warm read needs a home where an application cold
    // load already stored the list; measureSize passes that home.
    sqlite3* db = openDatabase(setting.home + "/Documents/cache.sqlite", SQLITE_OPEN_READONLY);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT object FROM xmlobject WHERE name=?", -1, &select, nullptr);
    // The list as the application stored it, under its own kind of name.
    std::string title = std::string(ArticleListLoader::objectNamePrefix) + benchListTitle(setting.items);
    // SQLITE_STATIC is sufficient because title outlives the statement, which is finalized below.
    sqlite3_bind_text(select, 1, title.c_str(), -1, SQLITE_STATIC);
    Loaded loaded;
    // With no matching row, loaded keeps zero stories and no held object, and the caller rejects
    // that count.
    if (sqlite3_step(select) == SQLITE_ROW) {
        plist_t list = nullptr;
        // On a parse failure list stays null, and the check below then treats it as no list.
        plist_from_bin(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                       static_cast<std::uint32_t>(sqlite3_column_bytes(select, 0)), &list);
        // Only an array counts as the stored list; a top-level node of any other type is dropped
        // and stories stays zero.
        if (list && plist_get_node_type(list) == PLIST_ARRAY) {
            loaded.stories = plist_array_get_size(list);
            // plist_free is the deleter, so the parsed tree lives as long as the Loaded holding
            // it.
            loaded.kept = std::shared_ptr<void>(list, plist_free);
        } else {
            plist_free(list);
        }
    }
    // The statement is finalized before close, because sqlite3_close refuses to close a connection
    // with unfinalized statements.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return loaded;
}
