#pragma once

#include <memory>
#include <optional>
#include <string>

#include "helpers/GXIconDownloaderDelegate.h"
#include "helpers/GXImageDownload.h"
#include "platform/ui/IndexPath.h"

// Fetches the picture at a plain address for a key (or a table row) and hands
// it to its delegate; nothing is stored. The delegate is not owned.
//
// A failed download tells no one: the caller's entry for the key stays where
// it is, so a model does not ask for that picture again.
//
//     auto downloader = std::make_shared<GXIconDownloader>(address, key);
//     downloader->setDelegate(weak_from_this());
//     downloader->startDownload();
//
// Main thread only.
class GXIconDownloader : public GXImageDownload {
public:
    GXIconDownloader(std::string URLString, std::string key);
    GXIconDownloader(std::string URLString, std::optional<platform::IndexPath> indexPath);

    void setDelegate(std::weak_ptr<GXIconDownloaderDelegate> delegate) { _delegate = std::move(delegate); }
    std::weak_ptr<GXIconDownloaderDelegate> delegate() const { return _delegate; }

    void startDownload();

    const std::string& URLString() const { return _URLString; }
    const std::string& key() const { return _key; }
    const std::optional<platform::IndexPath>& indexPath() const { return _indexPath; }
    // The picture of the last finished download; none before, or when the
    // answer was no picture.
    const std::shared_ptr<platform::Image>& image() const { return _image; }

    // Free for the caller.
    const std::string& uniqueId() const { return _uniqueId; }
    void setUniqueId(std::string uniqueId) { _uniqueId = std::move(uniqueId); }

private:
    void downloadDidFinish(const std::shared_ptr<platform::Image>& image) override;
    void downloadDidFail() override {}

    std::string _URLString;
    std::string _key;
    std::optional<platform::IndexPath> _indexPath;
    std::shared_ptr<platform::Image> _image;
    std::string _uniqueId;
    std::weak_ptr<GXIconDownloaderDelegate> _delegate;
};
