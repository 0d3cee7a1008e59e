/*
 * Stores and finds offline copies of web pages in the content cache, each under an integer derived
 * from its address without the fragment. `store` passes the HTML through the cache's resource step
 * for that identifier, then inserts or updates the row and prunes the page table. `find` derives
 * the same identifier, checks that the row's stored name is this address, and reads the HTML
 * column. Because both sides strip the fragment first, a copy stored under "a#x" is found from "a"
 * or "a#y".
 */
#include "Classes/offline/StoredPageShelf.h"

#include <memory>

#include "cacheModule/Cache.h"
#include "platform/foundation/Crypto.h"

using platform::Value;

namespace {

constexpr const char* pageTableName = "html";
constexpr const char* pageColumn = "html";

}  // namespace

// Everything from the first '#' on is dropped; with no '#', `find` gives npos and `substr` keeps
// the whole string, so "a/b#c" becomes "a/b".
std::string StoredPageShelf::withoutFragment(const std::string& address) {
    return address.substr(0, address.find('#'));
}

int StoredPageShelf::pageIdForAddress(const std::string& address) {
    platform::Data digest = platform::Crypto::sha1(withoutFragment(address));
    std::uint32_t number = 0;
    // The first four digest bytes are read big-endian into 32 bits. Bytes 0x12 0x34 0x56 0x78 give
    // 0x12345678.
    for (std::size_t index = 0; index < 4 && index < digest.size(); ++index) {
        number = (number << 8) | static_cast<std::uint8_t>(digest[index]);
    }
    number &= 0x7fffffffu;
    // Masking the top bit keeps the number within int's positive range, and zero is turned into 1.
    // For example, 0x80000000 masks to 0 and ends as 1, so the identifier is always at least 1.
    return number == 0 ? 1 : static_cast<int>(number);
}

bool StoredPageShelf::store(const std::string& address, const std::string& html) {
    std::shared_ptr<Cache> cache = Cache::create();
    if (!cache) {
        return false;
    }
    std::string name = withoutFragment(address);
    int pageId = pageIdForAddress(name);
    std::string page = cache->findImagesScriptsAndCssFilesInHTML(html, pageId);
    // An existing row under the identifier is updated, otherwise a new one is added; either way
    // the result of that write is what `store` answers.
    bool written = cache->hasDataWithInt(pageId) ? cache->updateCacheWithHTML(page, name, pageId)
                                                 : cache->addToCacheWithHTML(page, name, pageId);
    // Pruning runs after every store, including one whose write failed.
    cache->cleanCacheWithType(pageTableName);
    return written;
}

std::optional<StoredPage> StoredPageShelf::find(const std::string& address) {
    std::shared_ptr<Cache> cache = Cache::create();
    if (!cache) {
        return std::nullopt;
    }
    std::string name = withoutFragment(address);
    int pageId = pageIdForAddress(name);
    if (!cache->hasDataWithInt(pageId)) {
        return std::nullopt;
    }
    // This reads the row that the `hasDataWithInt` lookup just before leaves in the cache's
    // result, under "<pageId>_data", so that check must come first.
    const Value& row = cache->result()[std::to_string(pageId) + "_data"];
    // Two addresses may share an identifier: the copy must be this address's.
    if (row["name"].string() != name) {
        return std::nullopt;
    }
    Value html = cache->getValue(pageColumn, pageId);
    // A missing, non-string or empty HTML value counts as no stored copy.
    if (!html.isString() || html.string().empty()) {
        return std::nullopt;
    }
    return StoredPage{name, pageId, html.string(), row["secondsSinceEpoch"].integer()};
}
