#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/frontpage/RootScreenLife.h"
#include "Classes/feeds/VideoIconDownloaderDelegate.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/clips/LandscapePageFlicker.h"
#include "Classes/clips/RootDocumentViewController.h"
#include "Classes/clips/VideoRootCells.h"
#include "Classes/clips/VideoImageDownloads.h"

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
class VideoRootViewController : public RootDocumentViewController,
                                public VideoIconDownloaderDelegate,
                                public MoviePlayBackDidFinishReceiver {
public:
    explicit VideoRootViewController(const platform::Value& moduleDefines);
    ~VideoRootViewController() override;

    // Screen life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void setDirty() { _life.setDirty(); }
    void updateList() override;

    // Thumbnails.
    void startImageDownload(const std::shared_ptr<Video>& video, const platform::IndexPath& indexPath);
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

    // Playback and the page flicker.
    void moviePlayBackDidFinish(const platform::Notification& notification) override;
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
    // Portrait, and landscape with the home button on the left once the
    // page flicker has been shown.
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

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
    const VideoImageDownloads& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    bool isDirty() const { return _life.isDirty(); }

    static constexpr double headlineRowHeight = 74;
    static constexpr double categoryRowHeight = 45;
    static constexpr const char* headlineIdentifier = VideoRootCells::headlineIdentifier;
    static constexpr const char* categoryIdentifier = VideoRootCells::categoryIdentifier;
    static constexpr int categoryLabelTag = VideoRootCells::categoryLabelTag;
    static constexpr int categoryIconTag = VideoRootCells::categoryIconTag;

protected:
    void stopThumbnails() override;

private:
    std::shared_ptr<platform::TableViewCell> headlineCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    std::shared_ptr<platform::TableViewCell> categoryCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);

    VideoImageDownloads _imageDownloadsInProgress;
    VideoRootCells::Cells _cells;

    RootScreenLife _life{[this] { decideBetweenCacheAndNetwork(); }, [this] { updateList(); }};
    bool _allowTransition = false;
    LandscapePageFlicker _landscapeFlicker;
};
