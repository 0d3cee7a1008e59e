#pragma once

#include <memory>
#include <string>

namespace platform {
class Image;
}

class GXIconDownloader;

// Whoever asked a GXIconDownloader for a picture: it hears the picture (none
// when the answer was no picture) with the downloader's key and the
// downloader itself. It hears nothing when the download failed.
class GXIconDownloaderDelegate {
public:
    virtual ~GXIconDownloaderDelegate() = default;

    virtual void imageDownloaded(const std::shared_ptr<platform::Image>& image, const std::string& key,
                                 const std::shared_ptr<GXIconDownloader>& iconDownloader) = 0;
};
