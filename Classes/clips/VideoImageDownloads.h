#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/IndexPath.h"

namespace platform {
class Image;
class TableView;
}  // namespace platform
class Cache;
class VideoIconDownloader;
class VideoIconDownloaderDelegate;
struct Video;

// A video screen's running thumbnail downloads, one per table row. A second
// request for a row whose download is registered is ignored; the registry
// is emptied by cancelAll (a reload, a tap, a memory warning). Main thread only.
class VideoImageDownloads {
public:
    bool contains(const platform::IndexPath& indexPath) const { return _downloads.count(indexPath) > 0; }
    std::shared_ptr<VideoIconDownloader> downloaderFor(const platform::IndexPath& indexPath) const;
    std::size_t count() const { return _downloads.size(); }

    bool startDownload(const std::shared_ptr<Video>& video, const platform::IndexPath& indexPath,
                       const std::weak_ptr<Cache>& cache, const std::string& folder,
                       const std::weak_ptr<VideoIconDownloaderDelegate>& delegate);
    void cancelAll();

    // The row's finished download: its thumbnail shown in the row's cell, when
    // that is on screen, and kept in `imageDictionary` (by picture address).
    void showFinished(platform::TableView& tableView, const platform::IndexPath& indexPath,
                      std::map<std::string, std::shared_ptr<platform::Image>>& imageDictionary) const;

private:
    std::map<platform::IndexPath, std::shared_ptr<VideoIconDownloader>> _downloads;
};
