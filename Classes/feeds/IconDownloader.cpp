/*
 * Connects RecordIconDownloader's hooks to one Article: the address is read from it, the picture
 * is written to it, and the row is reported by index path to an IconDownloaderDelegate.
 */
#include "Classes/feeds/IconDownloader.h"

IconDownloader::IconDownloader(std::weak_ptr<Cache> cache, std::string folder)
    : RecordIconDownloader(std::move(cache), std::move(folder)) {}

std::optional<std::string> IconDownloader::recordImageURLString() const {
    if (!_article) {
        return std::nullopt;
    }
    return _article->imageURLString;
}

void IconDownloader::setRecordImage(const std::shared_ptr<platform::Image>& image) {
    if (_article) {
        _article->image = image;
    }
}

void IconDownloader::tellDelegateImageDidLoad(const platform::IndexPath& indexPath) {
    // The delegate is weak; one that has gone is not called.
    if (auto delegate = _delegate.lock()) {
        delegate->appImageDidLoad(indexPath);
    }
}
