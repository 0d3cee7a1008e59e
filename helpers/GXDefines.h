#pragma once

#include <memory>
#include <mutex>

#include "platform/foundation/Value.h"

// The framework's own settings: the package's "defines.plist" (the header
// strip, the content area, whether remote models use the cache), read once
// on first use and kept for the whole process.
class GXDefines {
public:
    // The one holder, created on first use.
    static std::shared_ptr<GXDefines> sharedGXDefines();

    GXDefines(const GXDefines&) = delete;
    GXDefines& operator=(const GXDefines&) = delete;

    // The dictionary of defines.plist; none when the file is missing or
    // unreadable. Any thread.
    platform::Value getDefines() const;

    // Reads defines.plist again from the current package (a test that changed
    // the package).
    void reloadDefinesForTesting();

private:
    GXDefines();
    static platform::Value readDefines();

    mutable std::mutex _mutex;
    platform::Value _defines;
};
