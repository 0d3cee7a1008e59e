/*
 * Keeps one thumbnail downloader per table row in a map keyed by index path. startDownload builds,
 * registers and starts a downloader, and downloaderFor and showFinished look it up when the row is
 * reported done. cancelAll empties the map and stops each downloader. An entry stays after it
 * finishes, so a row downloads at most once until cancelAll.
 */
#include "Classes/clips/VideoImageDownloads.h"

#include "Classes/feeds/VideoIconDownloader.h"
#include "Classes/clips/VideoTableViewCell.h"

std::shared_ptr<VideoIconDownloader> VideoImageDownloads::downloaderFor(const platform::IndexPath& indexPath) const {
    auto found = _downloads.find(indexPath);
    return found == _downloads.end() ? nullptr : found->second;
}

bool VideoImageDownloads::startDownload(const std::shared_ptr<Video>& video, const platform::IndexPath& indexPath,
                                        const std::weak_ptr<Cache>& cache, const std::string& folder,
                                        const std::weak_ptr<VideoIconDownloaderDelegate>& delegate) {
    // A row that is already registered, finished or not, keeps its downloader; false tells the
    // caller that nothing started.
    if (contains(indexPath)) {
        return false;
    }
    auto downloader = std::make_shared<VideoIconDownloader>(cache, folder);
    downloader->setVideo(video);
    downloader->setIndexPathInTableView(indexPath);
    downloader->setDelegate(delegate);
    _downloads[indexPath] = downloader;
    downloader->startDownload();
    return true;
}

void VideoImageDownloads::cancelAll() {
    // The loop walks a local map, so cancelDownload can reach the registry without disturbing the
    // iteration; clear leaves the moved-from member plainly empty.
    auto downloads = std::move(_downloads);
    _downloads.clear();
    for (auto& [indexPath, downloader] : downloads) {
        downloader->cancelDownload();
    }
}

void VideoImageDownloads::showFinished(platform::TableView& tableView, const platform::IndexPath& indexPath,
                                       std::map<std::string, std::shared_ptr<platform::Image>>& imageDictionary) const {
    auto downloader = downloaderFor(indexPath);
    if (downloader && downloader->video()) {
        VideoTableViewCell::showDownloadedThumbnail(tableView, indexPath, *downloader->video(), imageDictionary);
    }
}
