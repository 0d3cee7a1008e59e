/*
 * Gives RecordIconDownloader the clip's image address and stores the loaded image back on the
 * clip. It then tells the delegate which row to redraw.
 */
#include "Classes/feeds/VideoIconDownloader.h"

VideoIconDownloader::VideoIconDownloader(std::weak_ptr<Cache> cache, std::string folder)
    : RecordIconDownloader(std::move(cache), std::move(folder)) {}

std::optional<std::string> VideoIconDownloader::recordImageURLString() const {
    // Without a clip there is no address to fetch.
    if (!_video) {
        return std::nullopt;
    }
    return _video->imageURLString;
}

void VideoIconDownloader::setRecordImage(const std::shared_ptr<platform::Image>& image) {
    if (_video) {
        _video->image = image;
    }
}

void VideoIconDownloader::tellDelegateImageDidLoad(const platform::IndexPath& indexPath) {
    if (auto delegate = _delegate.lock()) {
        delegate->appImageDidLoad(indexPath);
    }
}
