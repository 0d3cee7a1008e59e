#pragma once

#include "platform/ui/IndexPath.h"

// The screen a VideoIconDownloader reports to: the thumbnail of the clip in the
// row at `indexPath` has arrived (or is the placeholder); redraw that row.
class VideoIconDownloaderDelegate {
public:
    virtual ~VideoIconDownloaderDelegate() = default;

    virtual void appImageDidLoad(const platform::IndexPath& indexPath) = 0;
};
