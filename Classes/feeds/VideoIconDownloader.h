#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/feeds/RecordIconDownloader.h"
#include "Classes/feeds/Video.h"
#include "Classes/feeds/VideoIconDownloaderDelegate.h"

// The thumbnail of one clip for one row of a list (see
// RecordIconDownloader). The screen's calling order:
//
//     auto downloader = std::make_shared<VideoIconDownloader>(cache, folder);
//     downloader->setVideo(video);
//     downloader->setIndexPathInTableView(indexPath);
//     downloader->setDelegate(weak_from_this());
//     imageDownloadsInProgress[indexPath] = downloader;
//     downloader->startDownload();
//
// and in appImageDidLoad: take the downloader for the index path, redraw the
// row with downloader->video()->image, remove the entry.
class VideoIconDownloader : public RecordIconDownloader {
public:
    VideoIconDownloader(std::weak_ptr<Cache> cache, std::string folder);

    void setVideo(std::shared_ptr<Video> video) { _video = std::move(video); }
    const std::shared_ptr<Video>& video() const { return _video; }

    void setDelegate(std::weak_ptr<VideoIconDownloaderDelegate> delegate) { _delegate = std::move(delegate); }
    std::weak_ptr<VideoIconDownloaderDelegate> delegate() const { return _delegate; }

private:
    std::optional<std::string> recordImageURLString() const override;
    void setRecordImage(const std::shared_ptr<platform::Image>& image) override;
    void tellDelegateImageDidLoad(const platform::IndexPath& indexPath) override;

    std::shared_ptr<Video> _video;
    std::weak_ptr<VideoIconDownloaderDelegate> _delegate;
};
