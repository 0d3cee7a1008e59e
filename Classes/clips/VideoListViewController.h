#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/frontpage/ArticleWaitingDisplays.h"
#include "Classes/frontpage/ShownDocuments.h"
#include "Classes/feeds/RssObjectParent.h"
#include "Classes/feeds/VideoIconDownloaderDelegate.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/clips/LandscapePageFlicker.h"
#include "Classes/clips/VideoImageDownloads.h"
#include "Classes/clips/VideoListLoader.h"
#include "Classes/clips/VideoTableViewCell.h"
#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

namespace platform {
class DateFormatter;
class OperationQueue;
}  // namespace platform
class Cache;
class PageFlickerViewController;
class VideoRssObject;

// The clips of one video category. The list loads once, when it is first
// shown, and again from its Refresh button or by pulling (one reload at a
// time). Loading runs on the list's own queue (VideoListLoader), the rows,
// thumbnails and taps on the main thread. A tap plays the clip and then shows
// its details; the detail button shows the details at once.
class VideoListViewController : public VelaBaseTableViewController,
                                public RssObjectParent,
                                public VideoIconDownloaderDelegate,
                                public MoviePlayBackDidFinishReceiver {
public:
    struct Private {};
    using Videos = VideoScreenSupport::Videos;

    static std::shared_ptr<VideoListViewController> create(const std::string& url, const std::string& title,
                                                           const platform::Value& articleDefines);
    VideoListViewController(Private, const std::string& url, const std::string& title,
                            const platform::Value& articleDefines);
    ~VideoListViewController() override;

    // Screen life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // Loading.
    void updateList();
    void startLoadingXML();
    void didFinishLoadingXML(VideoListLoadResult result);
    void hideLoadingIndicators() override;
    void setUpdateLocked(bool updateLocked) override { _updateLocked = updateLocked; }

    // Playback and the page flicker.
    void moviePlayBackDidFinish(const platform::Notification& notification) override;
    void pageChanged(int page) { _selectedRow = page; }
    void orientationChanged();
    void updateLandscapeView();
    // The phone turned to landscape (home button on the right) over this
    // screen: the full-screen page flicker of `videos` is presented over it
    // (nothing when there are no clips).
    void presentPageFlicker(const Videos& videos);
    // The phone turned back: the page flicker goes.
    void dismissPageFlicker() { _landscapeFlicker.dismiss(*this); }
    bool isShowingLandscapeView() const { return _landscapeFlicker.isShownOver(*this); }
    std::shared_ptr<PageFlickerViewController> pageFlickerViewController() const {
        return _landscapeFlicker.pageFlickerViewController();
    }
    // Portrait, and landscape with the home button on the left.
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    std::string timeSincePublished(const std::string& dateText) const;

    // The table.
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return rowHeight; }
    void willDisplayCell(platform::TableView& tableView, const std::shared_ptr<platform::TableViewCell>& cell,
                         const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;

    // Thumbnails.
    void startImageDownload(const std::shared_ptr<Video>& video, const platform::IndexPath& indexPath);
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

    // State, for the program and tests.
    const std::string& url() const { return _url; }
    const std::string& localTitle() const { return _localTitle; }
    const std::string& objectName() const { return _objectName; }
    const platform::Value& defines() const { return _defines; }
    const std::shared_ptr<Cache>& cache() const { return _cache; }
    // The list's clips; empty until the first load has finished (and while a reload runs).
    const Videos& videoItems() const { return _videoItems; }
    bool hasList() const { return _hasList; }
    const VideoTableViewCell::ImageDictionary& imageDictionary() const { return *_imageDictionary; }
    const VideoImageDownloads& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    const ArticleWaitingDisplays& waitingDisplays() const { return _waitingDisplays; }
    bool isFromCache() const { return _fromCache; }
    bool updateLocked() const { return _updateLocked; }
    bool isLoading() const { return _loading; }
    int selectedRow() const { return _selectedRow; }

    static constexpr double rowHeight = 74;
    static constexpr const char* cellIdentifier = "ArticleCell";

private:
    void showDetails(int row, bool animated);

    std::string _url;
    std::string _localTitle;
    std::string _objectName;
    ShownDocuments::Hold _shownDocument;
    platform::Value _defines;
    platform::Value _articleDefines;

    std::shared_ptr<Cache> _cache;
    std::shared_ptr<VideoRssObject> _videos;
    bool _hasList = false;
    Videos _videoItems;
    bool _fromCache = false;

    std::unique_ptr<platform::OperationQueue> _operationQueue;
    std::shared_ptr<VideoTableViewCell::ImageDictionary> _imageDictionary;
    VideoImageDownloads _imageDownloadsInProgress;
    std::vector<std::weak_ptr<VideoTableViewCell>> _cells;
    bool _updateList = false;
    bool _updateLocked = false;
    bool _loading = false;
    bool _didSelectLocked = false;
    LandscapePageFlicker _landscapeFlicker;
    int _selectedRow = 0;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;
    ArticleWaitingDisplays _waitingDisplays;
};
