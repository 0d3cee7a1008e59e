#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/clips/ClipFrontPage.h"
#include "Classes/clips/LandscapePageFlicker.h"
#include "Classes/clips/VideoImageDownloads.h"
#include "Classes/clips/VideoRootCells.h"
#include "Classes/feeds/VideoIconDownloaderDelegate.h"
#include "Classes/frontpage/FrontPagePipeline.h"
#include "Classes/frontpage/FrontPageScreen.h"
#include "Classes/frontpage/RootScreenLife.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/shared/PlaybackDidFailReceiver.h"
#include "screens/TableRefreshViewController.h"

class PageFlickerViewController;

// The Video tab's root: the headline clips under the document's header and
// the video categories, read from the module's root document ("rootXMLURL").
// A category opens its clip list, a headline plays its clip and then shows
// its details, a headline's detail button shows the details at once.
//
// The document comes through the screen's `FrontPagePipeline` (stored under
// the module's title, "rootObjectMaxAge" of videoModule.plist); the clips
// and taps are its `ClipFrontPage`. The first appearance chooses between the
// stored copy and the network; the Refresh button, pulling the table down
// and coming back to the foreground fetch it again.
//
// Everything runs on the main thread.
class VideoRootViewController : public TableRefreshViewController,
                                public FrontPageScreen,
                                public VideoIconDownloaderDelegate,
                                public MoviePlayBackDidFinishReceiver,
                                public PlaybackDidFailReceiver {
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
    void refreshTableViewDataSource() override { updateList(); }
    // Fetches the document again, unless a fetch is under way.
    void updateList();
    void frontPageDidChange() override;

    // Thumbnails.
    void startImageDownload(const std::shared_ptr<Video>& video, const platform::IndexPath& indexPath);
    void appImageDidLoad(const platform::IndexPath& indexPath) override;

    // Playback and the page flicker.
    void moviePlayBackDidFinish(const platform::Notification& notification) override;
    // No player came of a tap: the rows answer again.
    void playbackDidFail() override { _clips.unlockSelection(); }
    bool isWaitingForStream(int progId) const override { return _clips.waitingForProgId() == progId; }
    void pageChanged(int page) { _clips.setSelectedRow(page); }
    void orientationChanged();
    void updateLandscapeView();
    // The phone turned to landscape (home button on the right) over this
    // screen: the full-screen page flicker of `videos` is presented over it
    // (nothing when there are no clips).
    void presentPageFlicker(const ClipFrontPage::Videos& videos);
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
    const FrontPagePipeline& frontPage() const { return *_frontPage; }
    const platform::Value& moduleDefines() const { return _clips.moduleDefines(); }
    const platform::Value& defines() const { return _defines; }
    const ClipFrontPage::Videos& headlineItems() const { return _clips.headlineItems(); }
    const VideoTableViewCell::ImageDictionary& imageDictionary() const { return *_clips.imageDictionary(); }
    const VideoImageDownloads& imageDownloadsInProgress() const { return _imageDownloadsInProgress; }
    bool isDirty() const { return _life.isDirty(); }
    bool isSelectionLocked() const { return _clips.isSelectionLocked(); }
    int selectedRow() const { return _clips.selectedRow(); }
    bool hasHeadlineSection() const { return _frontPage->itemHeader().has_value(); }

    static constexpr double headlineRowHeight = 74;
    static constexpr double categoryRowHeight = 45;
    static constexpr const char* headlineIdentifier = VideoRootCells::headlineIdentifier;
    static constexpr const char* categoryIdentifier = VideoRootCells::categoryIdentifier;
    static constexpr int categoryLabelTag = VideoRootCells::categoryLabelTag;
    static constexpr int categoryIconTag = VideoRootCells::categoryIconTag;

private:
    bool isHeadlineSection(int section) const { return hasHeadlineSection() && section == 0; }
    std::string imagePostfix() const { return _defines["imagePostfix"].string(); }
    std::shared_ptr<platform::TableViewCell> headlineCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);
    std::shared_ptr<platform::TableViewCell> categoryCell(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath);

    platform::Value _defines;  // videoModule.plist, read when the view loads
    std::shared_ptr<FrontPagePipeline> _frontPage = FrontPagePipeline::create();
    ClipFrontPage _clips;
    VideoImageDownloads _imageDownloadsInProgress;
    VideoRootCells::Cells _cells;

    RootScreenLife _life{[this] { _frontPage->chooseStoredOrFetch(); }, [this] { updateList(); }};
    bool _allowTransition = false;
    LandscapePageFlicker _landscapeFlicker;
};
