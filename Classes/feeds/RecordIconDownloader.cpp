/*
 * Runs one thumbnail download for a subclass's record. startDownload asks the subclass for the
 * address and remembers it. When GXImageDownload finishes or fails, the result or the placeholder
 * is put on the record, a picture may be stored in the cache, and the row is reported through the
 * subclass's hook.
 */
#include "Classes/feeds/RecordIconDownloader.h"

#include "Classes/feeds/StoryFields.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Device.h"

RecordIconDownloader::RecordIconDownloader(std::weak_ptr<Cache> cache, std::string folder)
    : _cache(std::move(cache)), _folder(std::move(folder)) {}

void RecordIconDownloader::startDownload() {
    std::optional<std::string> address = recordImageURLString();
    if (!address) {
        return;
    }
    // The address is remembered so storeImage names the file after the address actually fetched,
    // even if the record changes afterwards.
    _startedURLString = *address;
    startDownloadWithURLString(_startedURLString);
}

void RecordIconDownloader::downloadDidFinish(const std::shared_ptr<platform::Image>& image) {
    setRecordImage(image);
    // A null image is still set on the record and the row is still reported; only the storing is
    // skipped.
    if (image && deviceStoresImages()) {
        storeImage(image);
    }
    if (_indexPathInTableView) {
        tellDelegateImageDidLoad(*_indexPathInTableView);
    } else {
        // With no row to report to, the download cancels itself.
        cancelDownload();
    }
}

void RecordIconDownloader::downloadDidFail() {
    setRecordImage(platform::Image::named(placeholderImageName));
    // A row to redraw only with an index path: without one the download
    // belongs to no row, as when it finishes.
    if (_indexPathInTableView) {
        tellDelegateImageDidLoad(*_indexPathInTableView);
    }
}

void RecordIconDownloader::storeImage(const std::shared_ptr<platform::Image>& image) {
    std::string filename = StoryFields::thumbnailFileName(_startedURLString);
    auto cache = _cache.lock();
    // An empty file name or a cache that has gone stores nothing; the download's result stands
    // regardless.
    if (filename.empty() || !cache) {
        return;
    }
    cache->addImage(image, filename, _folder);
}

bool RecordIconDownloader::deviceStoresImages() {
    // The model name must match exactly for storing to be skipped.
    return platform::Device::currentDevice()->model() != deviceModelWithoutStoredImages;
}
