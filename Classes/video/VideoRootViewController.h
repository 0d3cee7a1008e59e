#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/article/ArticleWaitingDisplays.h"
#include "Classes/article/RootDocumentConnection.h"
#include "Classes/feeds/VideoIconDownloaderDelegate.h"
#include "Classes/shell/MoviePlayBackDidFinishReceiver.h"
#include "Classes/video/RootDocumentCache.h"
#include "Classes/video/VideoRootCells.h"
#include "Classes/video/VideoImageDownloads.h"
#include "Classes/video/VideoScreenSupport.h"
#include "Classes/video/VideoTableViewCell.h"
#include "platform/foundation/Value.h"
#include "screens/TableRefreshViewController.h"

namespace platform {
class DateFormatter;
class Image;
}  // namespace platform
class Cache;
class LandscapePageFlicker;
class PageFlickerViewController;

// The Video tab's root: the headline clips under the document's header and
// the video categories, read from the module's root document ("rootXMLURL").
// A category opens its clip list, a headline plays its clip and then shows
// its details, a headline's detail button shows the details at once.
//
// The document is kept in the content cache (RootDocumentCache, under the
// module's title). When the screen is first shown the stored copy is used
// while it is fresh or unchanged on the server; otherwise it is fetched. The
// Refresh button, pulling the table down and coming back to the foreground
// fetch it again, one fetch at a time. A fetch that fails or answers no
// document keeps what was stored, and with nothing on screen shows the
// stored copy however old it is, under the alert.
//
// Everything runs on the main thread; the category icons are fetched while
// the screen waits (each within "requestTimeout").
class VideoRootViewController : public TableRefreshViewController,
                                public VideoIconDownloaderDelegate,
                                public MoviePlayBackDidFinishReceiver {
public:
    using Videos = VideoScreenSupport::Videos;

    explicit VideoRootViewController(const platform::Value& moduleDefines);
    ~VideoRootViewController() override;

    // Screen life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void setDirty() { _dirty = true; }
    void refreshTableViewDataSource() override { updateList(); }
    void updateList();
    void getFromCache();
    void prepareData();
    void parseCategoriesXMLatUrl(const std::string& url);

    // Thumbnails.
    void startImageDownload(const std::shared_ptr<Video>& video, const platform::IndexPath& indexPath);
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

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
    void dismissPageFlicker();
    bool isShowingLandscapeView() const;
    std::shared_ptr<PageFlickerViewController> pageFlickerViewController() const;
    // Portrait, and landscape with the home button on the left once the
    // page flicker has been shown.
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    std::string timeSincePublished(const std::string& dateText) const;

    // The table.
    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::string titleForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void willDisplayCell(platform::TableView& tableView, const std::shared_ptr<platform::TableViewCell>& cell,
                         const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;

    // State, for the program and tests.
    const platform::Value& moduleDefines() const { return _moduleDefines; }
    const platform::Value& defines() const { return _defines; }
    const std::string& objectName() const { return _objectName; }
    const platform::Value& categories() const { return _categories; }
    const platform::Value& headlines() const { return _headlines; }
    const std::optional<std::string>& itemHeader() const { return _itemHeader; }
    const Videos& headlineItems() const { return _headlineItems; }
    const std::map<std::string, std::shared_ptr<platform::Image>>& categoryIcons() const { return _categoryIcons; }
    const VideoTableViewCell::ImageDictionary& imageDictionary() const { return *_imageDictionary; }
    const VideoImageDownloads& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    const ArticleWaitingDisplays& waitingDisplays() const { return _waitingDisplays; }
    bool isFromCache() const { return _fromCache; }
    bool updateLocked() const { return _updateLocked; }
    bool isDirty() const { return _dirty; }
    bool isSelectionLocked() const { return _selectionLocked; }
    int selectedRow() const { return _selectedRow; }
    bool hasHeadlineSection() const { return _itemHeader.has_value(); }

    static constexpr double headlineRowHeight = 74;
    static constexpr double categoryRowHeight = 45;
    static constexpr const char* headlineIdentifier = VideoRootCells::headlineIdentifier;
    static constexpr const char* categoryIdentifier = VideoRootCells::categoryIdentifier;
    static constexpr int categoryLabelTag = VideoRootCells::categoryLabelTag;
    static constexpr int categoryIconTag = VideoRootCells::categoryIconTag;

private:
    void decideBetweenCacheAndNetwork();
    bool takeStoredCopy();
    void observeForeground(bool reloadAtOnce);
    void documentDidFinish(RootDocumentConnection::Outcome outcome);
    void documentDidLoad();
    void loadDidFail(const std::string& message);
    bool isHeadlineSection(int section) const { return hasHeadlineSection() && section == 0; }
    std::shared_ptr<platform::TableViewCell> headlineCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    std::shared_ptr<platform::TableViewCell> categoryCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    void openCategory(int row);
    void playHeadline(int row);
    void showDetails(int row, bool animated);
    void setBackButtonTitle(const std::string& title);

    platform::Value _moduleDefines;
    platform::Value _defines;
    std::shared_ptr<Cache> _cache;
    std::string _objectName;
    std::optional<RootDocumentCache> _documentCache;

    platform::Value _categories = platform::Value::array();
    platform::Value _headlines = platform::Value::array();
    std::optional<std::string> _itemHeader;
    Videos _headlineItems;
    std::map<std::string, std::shared_ptr<platform::Image>> _categoryIcons;
    std::shared_ptr<VideoTableViewCell::ImageDictionary> _imageDictionary;
    VideoImageDownloads _imageDownloadsInProgress;
    VideoRootCells::Cells _cells;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;

    bool _firstRun = true;
    bool _dirty = false;
    bool _updateLocked = false;
    bool _updateCache = false;
    bool _fromCache = false;
    bool _selectionLocked = false;
    bool _allowTransition = false;
    std::unique_ptr<LandscapePageFlicker> _landscapeFlicker;
    int _selectedRow = 0;

    std::shared_ptr<RootDocumentConnection> _rootConnection;

    ArticleWaitingDisplays _waitingDisplays;
};
