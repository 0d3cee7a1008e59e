#pragma once

#include <cstdint>
#include <string>

#include "Classes/offline/StoredPage.h"

// The pages a web screen shows in place of one that could not be loaded, in
// the application's words: the stored copy with a short notice at its top
// saying that it is the stored copy and from when, or, with nothing stored, a
// page saying that the page could not be loaded, with a link that tries again.
class StoredPageNotice {
public:
    enum class Emphasis {
        notice,    // a line above the page
        headline,  // the time as the page's first heading, for pages that change by the minute
    };

    static constexpr const char* noticeClass = "vela-stored-copy";

    // The stored copy, its resources read from their files in the documents
    // folder, with the notice.
    static std::string storedCopy(const StoredPage& page, Emphasis emphasis);
    // `notFound`: the server answered that it has no such page, so the
    // connection is not what to check.
    static std::string couldNotLoad(const std::string& address, bool notFound = false);
    // Whether an answer's status says the server has no such page.
    static bool isNotFoundStatus(int statusCode) { return statusCode == 404 || statusCode == 410; }

    // "Stored copy from 13.12.2026, 18:04. The page could not be loaded."
    static std::string noticeText(std::int64_t storedAt, Emphasis emphasis);
    // The time in the application's short Norwegian form ("13.12.2026, 18:04").
    static std::string timeText(std::int64_t secondsSince1970);
    // Relative "<pageId>/<file>" references made "file://" addresses of the page's folder.
    static std::string withLocalResources(const std::string& html, int pageId);
    // `block` put at the start of the page's body (or of the page when it has none).
    static std::string withBlockAtTop(const std::string& html, const std::string& block);
};
