#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/IndexPath.h"

namespace platform {
class TableView;
}
class Cache;
class IconDownloader;
class IconDownloaderDelegate;
struct Article;

// A screen's running thumbnail downloads, one per table row (two rows
// showing the same article download it twice). A finished downloader stays
// registered until the screen empties the registry, so a row's picture is
// fetched at most once between reloads. Main thread only.
class ImageDownloadsInProgress {
public:
    bool contains(const platform::IndexPath& indexPath) const { return _downloads.count(indexPath) > 0; }
    std::shared_ptr<IconDownloader> downloaderFor(const platform::IndexPath& indexPath) const;
    std::size_t count() const { return _downloads.size(); }

    // Registers and starts a download of the article's picture for the row,
    // kept in `folder` of the cache; nothing when the row has one already.
    // Answers whether one was started.
    bool startDownload(const std::shared_ptr<Article>& article, const platform::IndexPath& indexPath,
                       const std::weak_ptr<Cache>& cache, const std::string& folder,
                       const std::weak_ptr<IconDownloaderDelegate>& delegate);

    // Cancels every download and empties the registry.
    void cancelAll();

    // The row's finished download: its picture in the row's cell, when that
    // is on screen, or the cell's spinner stopped when none came.
    void showFinished(platform::TableView& tableView, const platform::IndexPath& indexPath) const;

private:
    std::map<platform::IndexPath, std::shared_ptr<IconDownloader>> _downloads;
};
