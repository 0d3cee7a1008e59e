#pragma once

#include <memory>
#include <optional>
#include <string>

#include "helpers/GXImageDownload.h"
#include "platform/ui/IndexPath.h"

class Cache;

// What IconDownloader and VideoIconDownloader share: the thumbnail of one
// item record, fetched for one table row, put on the record, kept in the
// screen's content cache and reported to the screen so that it redraws the
// row.
//
// The screens keep their downloaders in a table keyed by index path: each row
// that shows a record gets a downloader of its own, even when two rows show
// the same record.
//
// - A picture that arrives is set as the record's `image` and stored under the
//   file name of its address (the text after the last "/") in `folder` of the
//   cache, unless that name is empty or the device is an "iPod touch"; then the
//   row is reported. Bytes that are no picture leave the record without one.
// - A download that fails gives the record the placeholder picture
//   "placeholder_morvik_480x306.png", stores nothing, and reports the row.
// - Without an index path nobody is told: the downloader cancels itself.
// - After cancelDownload nobody is told anything.
//
// The cache and the delegate are not owned; a cache that has gone stores
// nothing, a delegate that has gone hears nothing. Main thread only.
class RecordIconDownloader : public GXImageDownload {
public:
    static constexpr const char* placeholderImageName = "placeholder_morvik_480x306.png";
    // Devices with this model name keep no thumbnails (little storage): every
    // list load fetches them again.
    static constexpr const char* deviceModelWithoutStoredImages = "iPod touch";

    void setIndexPathInTableView(std::optional<platform::IndexPath> indexPath) { _indexPathInTableView = indexPath; }
    const std::optional<platform::IndexPath>& indexPathInTableView() const { return _indexPathInTableView; }
    std::weak_ptr<Cache> cache() const { return _cache; }
    const std::string& folder() const { return _folder; }

    // Fetches the record's imageURLString; without a record nothing starts.
    void startDownload();

protected:
    RecordIconDownloader(std::weak_ptr<Cache> cache, std::string folder);

    // The record's picture address, or none without a record.
    virtual std::optional<std::string> recordImageURLString() const = 0;
    virtual void setRecordImage(const std::shared_ptr<platform::Image>& image) = 0;
    // appImageDidLoad on the delegate of the subclass's own kind.
    virtual void tellDelegateImageDidLoad(const platform::IndexPath& indexPath) = 0;

private:
    void downloadDidFinish(const std::shared_ptr<platform::Image>& image) override;
    void downloadDidFail() override;
    void storeImage(const std::shared_ptr<platform::Image>& image);
    static bool deviceStoresImages();

    std::weak_ptr<Cache> _cache;
    std::string _folder;
    std::optional<platform::IndexPath> _indexPathInTableView;
    std::string _startedURLString;  // the address of the running download
};
