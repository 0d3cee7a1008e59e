#pragma once

#include "platform/ui/IndexPath.h"

// The screen an IconDownloader reports to: the thumbnail of the article in the
// row at `indexPath` has arrived (or is the placeholder); redraw that row.
class IconDownloaderDelegate {
public:
    virtual ~IconDownloaderDelegate() = default;

    virtual void appImageDidLoad(const platform::IndexPath& indexPath) = 0;
};
