#pragma once

#include <cstdint>
#include <string>

// A web page as it was kept after it last loaded: its address, its text with
// its pictures, style sheets and scripts pointing at the copies in its folder
// (relative "<pageId>/<file>" references), and when it was stored.
struct StoredPage {
    std::string address;
    int pageId = 0;
    std::string html;
    std::int64_t storedAt = 0;  // seconds since 1970
};
