#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/feeds/Article.h"
#include "Classes/feeds/IconDownloaderDelegate.h"
#include "Classes/feeds/RecordIconDownloader.h"

// The thumbnail of one article for one row of a list (see
// RecordIconDownloader). The screen's calling order:
//
//     auto downloader = std::make_shared<IconDownloader>(cache, folder);
//     downloader->setArticle(article);
//     downloader->setIndexPathInTableView(indexPath);
//     downloader->setDelegate(weak_from_this());
//     imageDownloadsInProgress[indexPath] = downloader;
//     downloader->startDownload();
//
// and in appImageDidLoad: take the downloader for the index path, redraw the
// row with downloader->article()->image, remove the entry.
class IconDownloader : public RecordIconDownloader {
public:
    IconDownloader(std::weak_ptr<Cache> cache, std::string folder);

    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }
    const std::shared_ptr<Article>& article() const { return _article; }

    void setDelegate(std::weak_ptr<IconDownloaderDelegate> delegate) { _delegate = std::move(delegate); }
    std::weak_ptr<IconDownloaderDelegate> delegate() const { return _delegate; }

private:
    std::optional<std::string> recordImageURLString() const override;
    void setRecordImage(const std::shared_ptr<platform::Image>& image) override;
    void tellDelegateImageDidLoad(const platform::IndexPath& indexPath) override;

    std::shared_ptr<Article> _article;
    std::weak_ptr<IconDownloaderDelegate> _delegate;
};
