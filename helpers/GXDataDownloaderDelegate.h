#pragma once

#include "platform/foundation/Value.h"

// Whoever a GXDataDownloader fetches for: it hears the whole body once the
// fetch finished, or that it failed.
class GXDataDownloaderDelegate {
public:
    virtual ~GXDataDownloaderDelegate() = default;
    virtual void dataDownloaded(const platform::Data& data) = 0;
    virtual void downloadFailed() = 0;
};
