/*
 * Keeps one thumbnail downloader per table row, keyed by index path. startDownload registers and
 * starts one unless the row already has one, showFinished puts a finished download's picture into
 * the row's visible cell, and cancelAll stops them all and empties the map. Finished downloaders
 * stay in the map, which is what keeps a row from being fetched twice.
 */
#include "Classes/frontpage/ImageDownloadsInProgress.h"

#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/feeds/Article.h"
#include "Classes/feeds/IconDownloader.h"
#include "platform/ui/TableView.h"

std::shared_ptr<IconDownloader> ImageDownloadsInProgress::downloaderFor(const platform::IndexPath& indexPath) const {
    auto found = _downloads.find(indexPath);
    // Null when the row has no downloader, whether finished or running.
    return found == _downloads.end() ? nullptr : found->second;
}

bool ImageDownloadsInProgress::startDownload(const std::shared_ptr<Article>& article,
                                             const platform::IndexPath& indexPath, const std::weak_ptr<Cache>& cache,
                                             const std::string& folder,
                                             const std::weak_ptr<IconDownloaderDelegate>& delegate) {
    if (contains(indexPath)) {
        return false;
    }
    auto downloader = std::make_shared<IconDownloader>(cache, folder);
    downloader->setArticle(article);
    downloader->setIndexPathInTableView(indexPath);
    downloader->setDelegate(delegate);
    // Registered before it starts, so the row counts as taken whatever the start does.
    _downloads[indexPath] = downloader;
    downloader->startDownload();
    return true;
}

void ImageDownloadsInProgress::cancelAll() {
    // Taken out first: a cancelled downloader tells no one, but the registry
    // must be empty whatever its destructor does.
    auto downloads = std::move(_downloads);
    _downloads.clear();
    for (auto& [indexPath, downloader] : downloads) {
        downloader->cancelDownload();
    }
}

void ImageDownloadsInProgress::showFinished(platform::TableView& tableView,
                                            const platform::IndexPath& indexPath) const {
    auto downloader = downloaderFor(indexPath);
    if (!downloader || !downloader->article()) {
        return;
    }
    auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(tableView.cellForRowAtIndexPath(indexPath));
    // No cell means the row is not on screen, and nothing is set.
    if (!cell) {
        return;
    }
    if (downloader->article()->image) {
        cell->setImage(downloader->article()->image);
    } else {
        cell->stopAnimating();
    }
}
