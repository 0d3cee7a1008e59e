#pragma once

#include <optional>
#include <string>

#include "Classes/offline/StoredPage.h"

// The web pages the reader has seen, in the content cache's page table under
// an identifier derived from their address, with their resources in the
// page's folder, pruned by `maxAgePages` and `maximumPages` of cache.plist
// after every store. Each call opens its own cache connection and may block
// on the network (store): call it on a screen's queue, never on the main
// thread.
class StoredPageShelf {
public:
    // The page identifier of an address: a fixed hash of the address without
    // its fragment, a positive integer.
    static int pageIdForAddress(const std::string& address);
    static std::string withoutFragment(const std::string& address);

    // Fetches the page's resources into its folder and writes the page over
    // any earlier copy of the same address; false when nothing could be written.
    static bool store(const std::string& address, const std::string& html);
    // The stored copy of the address, if there is one.
    static std::optional<StoredPage> find(const std::string& address);
};
