/*
 * Ties a download address to a key or an index path, and passes the finished picture, the key and
 * itself to a weakly held delegate.
 */
#include "helpers/GXIconDownloader.h"

GXIconDownloader::GXIconDownloader(std::string URLString, std::string key)
    : _URLString(std::move(URLString)), _key(std::move(key)) {}

GXIconDownloader::GXIconDownloader(std::string URLString, std::optional<platform::IndexPath> indexPath)
    : _URLString(std::move(URLString)), _indexPath(indexPath) {}

void GXIconDownloader::startDownload() { startDownloadWithURLString(_URLString); }

void GXIconDownloader::downloadDidFinish(const std::shared_ptr<platform::Image>& image) {
    _image = image;
    if (auto delegate = _delegate.lock()) {
        // shared_from_this answers a GXImageDownload pointer; the static cast restores this
        // downloader's type. When the delegate is gone the picture still stays in _image.
        delegate->imageDownloaded(_image, _key, std::static_pointer_cast<GXIconDownloader>(shared_from_this()));
    }
}
