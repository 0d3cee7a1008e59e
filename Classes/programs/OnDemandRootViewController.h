#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/clips/ClipFrontPage.h"
#include "Classes/clips/PageFlickerViewControllerDelegate.h"
#include "Classes/frontpage/FrontPagePipeline.h"
#include "Classes/frontpage/FrontPageScreen.h"
#include "Classes/frontpage/RootCategoryCells.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/shared/PlaybackDidFailReceiver.h"
#include "screens/TableRefreshViewController.h"

class PageFlickerViewController;

// The Programs tab's root: the latest broadcasts and the programme
// categories, read from the on-demand module's root document ("rootXMLURL",
// with "onDemandModule.plist"), through the screen's `FrontPagePipeline`
// like the Video tab's front page; the clips and taps are its `ClipFrontPage`.
//
// Every time the screen is shown it opens the cache again and chooses
// between the stored copy and the network, so coming back to the tab after
// the stored document has expired fetches it. With a header, the first
// section ("Latest broadcasts") is one tall row holding an embedded page
// flicker of the broadcasts, swiped one page at a time; its play icon plays
// the page shown. The second ("Programlist") lists the categories with their
// icons (wide when the dictionary has "categorylistIconStyleWide"); a
// category opens its clip list. When a programme this screen started ends,
// its details are shown.
//
// A programme named by a push notification (`playProgId`) is asked for at
// once, wherever the reader is; when it ends over this screen and is one of
// the latest broadcasts, its details follow.
class OnDemandRootViewController : public TableRefreshViewController,
                                   public FrontPageScreen,
                                   public PageFlickerViewControllerDelegate,
                                   public MoviePlayBackDidFinishReceiver,
                                   public PlaybackDidFailReceiver {
public:
    explicit OnDemandRootViewController(const platform::Value& moduleDefines);
    ~OnDemandRootViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    // The stored copy or the network, on every appearance.
    void populateView();
    void refreshTableViewDataSource() override { updateList(); }
    // Fetches the document again, unless a fetch is under way.
    void updateList();
    void frontPageDidChange() override;
    // `progId` as decimal text.
    void playProgId(const std::string& progId);
    void pageChanged(int page) override;
    void playbackDidFail() override;
    bool isWaitingForStream(int progId) const override;
    void moviePlayBackDidFinish(const platform::Notification& notification) override;

    // The table.
    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::string titleForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // State, for the program and tests.
    const FrontPagePipeline& frontPage() const { return *_frontPage; }
    const ClipFrontPage::Videos& headlineItems() const { return _clips.headlineItems(); }
    bool isSelectionLocked() const { return _clips.isSelectionLocked(); }
    int selectedRow() const { return _clips.selectedRow(); }
    bool hasHeadlineSection() const { return _frontPage->itemHeader().has_value(); }
    const std::shared_ptr<PageFlickerViewController>& pageFlickerViewController() const { return _flicker; }
    RootCategoryCells::Layout categoryLayout() const;

    static constexpr double headlineRowHeight = 200;
    static constexpr double categoryRowHeight = 45;
    static constexpr double defaultRowHeight = 74;
    static constexpr const char* headlineIdentifier = "headlineIdentifier";
    static constexpr const char* categoryIdentifier = "catIdentifier";
    static constexpr int categoryLabelTag = 1;
    static constexpr int categoryIconTag = 2;

private:
    bool isHeadlineSection(int section) const { return hasHeadlineSection() && section == 0; }
    std::string imagePostfix() const { return _defines["imagePostfix"].string(); }
    std::shared_ptr<platform::TableViewCell> headlineCell(platform::TableView& tableView);
    void makeFlicker();
    std::optional<int> rowOfHeadlineWithGuid(const std::string& guid) const;

    platform::Value _defines;  // onDemandModule.plist, read when the view loads
    std::shared_ptr<FrontPagePipeline> _frontPage = FrontPagePipeline::create();
    ClipFrontPage _clips;
    std::shared_ptr<PageFlickerViewController> _flicker;
    std::vector<std::string> _flickerClips;
    // The programme a push notification started, until it ends.
    std::optional<std::string> _pushedProgId;
};
