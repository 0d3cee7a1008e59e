/*
 * Runs the Programs tab's table from a `FrontPagePipeline` and hands records, playback, selection
 * locking and details to `ClipFrontPage`. Loading the view reads the module's defines and attaches
 * the screen to the pipeline. Each appearance reopens the pipeline with settings built from those
 * defines and reloads the table, and `frontPageDidChange` rebuilds the clip records. The headline
 * row embeds one page flicker, which is rebuilt only when the list of broadcasts changes.
 * `_pushedProgId` marks a notification's programme, so that the stream wait and the end of
 * playback refer to it instead of the selected page.
 */
#include "Classes/programs/OnDemandRootViewController.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/RootScreenLife.h"
#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/VideoDetailsViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

// What the flicker shows: a new list of broadcasts (after a reload) makes a
// new flicker, the same list keeps the page the reader flicked to.
std::vector<std::string> clipsOf(const ClipFrontPage::Videos& videos) {
    // Each video becomes its progId, title and image address joined by newlines. A missing video
    // gives an empty string, so positions stay aligned with `headlineItems`, and two lists compare
    // equal only when every broadcast matches.
    std::vector<std::string> clips;
    for (const auto& video : videos) {
        clips.push_back(video ? video->progId + "\n" + video->title + "\n" + video->imageURLString : "");
    }
    return clips;
}

}  // namespace

OnDemandRootViewController::OnDemandRootViewController(const Value& moduleDefines) : _clips(moduleDefines) {
    // The title comes from the "moduleTitle" entry of the dictionary the screen was made with;
    // `viewDidAppear` replaces it with "Programs".
    setTitle(localizedString(moduleDefines["moduleTitle"].string()));
}

OnDemandRootViewController::~OnDemandRootViewController() { _frontPage->cancel(); }

// MARK: Screen life

void OnDemandRootViewController::viewDidLoad() {
    TableRefreshViewController::viewDidLoad();
    auto self = sharedAs<OnDemandRootViewController>();
    RootScreenLife::installRefreshButtonAndRows(*this, TargetAction(self, &OnDemandRootViewController::updateList),
                                                defaultRowHeight);
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(true);
    // `_defines` must be read here, before the first appearance, because `populateView` builds the
    // pipeline settings from it.
    _defines = VideoScreenSupport::moduleDefines("onDemandModule");
    _frontPage->attach(self, self);
    configureTableRefreshView(tableView());
}

void OnDemandRootViewController::viewDidAppear(bool animated) {
    TableRefreshViewController::viewDidAppear(animated);
    // Coming back to the screen undoes the lock a tap set, so rows can be tapped again.
    _clips.unlockSelection();
    // A notification's programme that ended elsewhere is no longer this screen's.
    _pushedProgId.reset();
    ArticleScreenSupport::trackPageview("/splash/Video");
    setTitle(localizedString("Programs"));
    populateView();
}

bool OnDemandRootViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Portrait;
}

void OnDemandRootViewController::populateView() {
    // The pipeline is reopened on every appearance. The table is reloaded at once with whatever
    // rows the pipeline holds at that moment.
    _frontPage->open(_clips.pipelineSettings(_defines));
    _frontPage->chooseStoredOrFetch();
    tableView()->reloadData();
}

void OnDemandRootViewController::updateList() { _frontPage->reload(); }

void OnDemandRootViewController::frontPageDidChange() { _clips.prepareRecords(*_frontPage, imagePostfix()); }

// MARK: Playing

// Asked for at once, whatever the reader is looking at: the player comes up
// over the screen on top of the selected tab. Nothing is kept for later.
void OnDemandRootViewController::playProgId(const std::string& progId) {
    // Set before the call, so that `isWaitingForStream` already answers for this programme while
    // the player starts. It is cleared again when `VideoScreenSupport` reports that nothing was
    // played.
    _pushedProgId = progId;
    if (!VideoScreenSupport::playProgId(progId)) {
        _pushedProgId.reset();
    }
}

bool OnDemandRootViewController::isWaitingForStream(int progId) const {
    if (_pushedProgId) {
        // The pushed id is text and is compared by its numeric form; without one, the clips' own
        // waiting id decides.
        return VideoScreenSupport::progIdFromText(*_pushedProgId) == progId;
    }
    return _clips.waitingForProgId() == progId;
}

void OnDemandRootViewController::playbackDidFail() {
    _clips.unlockSelection();
    _pushedProgId.reset();
}

void OnDemandRootViewController::pageChanged(int page) {
    _clips.setSelectedRow(page);
    // Once the reader swipes to another page, the notification's programme no longer names what
    // the screen is about.
    _pushedProgId.reset();
}

// The details shown at the end belong to what was played: the page the
// reader played, or the programme a notification named (when it is one of
// the latest broadcasts; otherwise there is nothing to show).
void OnDemandRootViewController::moviePlayBackDidFinish(const Notification&) {
    int row = _clips.selectedRow();
    if (_pushedProgId) {
        // A pushed programme takes the place of the selected page, but only if one of the latest
        // broadcasts carries its id as guid. Stories without a guid compare as "".
        std::optional<int> found = rowOfHeadlineWithGuid(*_pushedProgId);
        _pushedProgId.reset();
        if (!found) {
            return;
        }
        row = *found;
    }
    if (row < 0 || row >= static_cast<int>(_frontPage->headlineRows().size())) {
        return;
    }
    _clips.trackPlayedHeadline(*_frontPage, row);
    auto navigation = navigationController();
    // The played headline is tracked first; the details are only pushed when a details screen is
    // not already on top.
    if (navigation && std::dynamic_pointer_cast<VideoDetailsViewController>(navigation->topViewController())) {
        return;
    }
    _clips.showDetails(*this, *_frontPage, row, false);
}

std::optional<int> OnDemandRootViewController::rowOfHeadlineWithGuid(const std::string& guid) const {
    const std::vector<Story>& headlines = _frontPage->headlineRows();
    for (std::size_t row = 0; row < headlines.size(); ++row) {
        if (headlines[row].guid.value_or("") == guid) {
            return static_cast<int>(row);
        }
    }
    return std::nullopt;
}

// MARK: Table

int OnDemandRootViewController::numberOfSectionsInTableView(TableView&) { return hasHeadlineSection() ? 2 : 1; }

int OnDemandRootViewController::numberOfRowsInSection(TableView&, int section) {
    // With a header, the first section is exactly one row, which holds the whole flicker.
    return isHeadlineSection(section) ? 1 : static_cast<int>(_frontPage->categoryRows().size());
}

std::string OnDemandRootViewController::titleForHeaderInSection(TableView&, int section) {
    // Without a header there is one untitled section of categories.
    if (!hasHeadlineSection()) {
        return "";
    }
    return localizedString(section == 0 ? "Latest broadcasts" : "Programlist");
}

double OnDemandRootViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return isHeadlineSection(indexPath.section) ? headlineRowHeight : categoryRowHeight;
}

std::shared_ptr<TableViewCell> OnDemandRootViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                 const IndexPath& indexPath) {
    if (isHeadlineSection(indexPath.section)) {
        return headlineCell(tableView);
    }
    const std::vector<FrontPageCategory>& categories = _frontPage->categoryRows();
    // A row past the end of the categories gets a cell made with no category.
    bool shown = indexPath.row < static_cast<int>(categories.size());
    return RootCategoryCells::categoryCell(tableView, categoryLayout(), shown ? &categories[indexPath.row] : nullptr,
                                           _clips.moduleDefines(), _frontPage->categoryIcons());
}

RootCategoryCells::Layout OnDemandRootViewController::categoryLayout() const {
    RootCategoryCells::Layout layout;
    layout.identifier = categoryIdentifier;
    layout.labelTag = categoryLabelTag;
    layout.iconTag = categoryIconTag;
    layout.labelFrame = Rect(68, 0, 237, 42);
    // Any value, false too, asks for wide icons.
    bool wide = _clips.moduleDefines().has("categorylistIconStyleWide");
    // "categorylistIconStyleWide" is tested with `has`, so only whether the key is present counts,
    // not its value.
    layout.iconFrame = wide ? Rect(10, 9, 48, 27) : Rect(10, 10, 25, 25);
    return layout;
}

std::shared_ptr<TableViewCell> OnDemandRootViewController::headlineCell(TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(headlineIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, headlineIdentifier);
    }
    // The flicker is rebuilt only when there is none yet or the broadcasts' text differs.
    // Otherwise the same flicker stays, on the page the reader left it at.
    if (!_flicker || clipsOf(_clips.headlineItems()) != _flickerClips) {
        makeFlicker();
    }
    auto flickerView = _flicker->view();
    auto content = cell->contentView();
    // A reused cell may hold other views, or the flicker may still sit in another cell. Its
    // subviews are removed from a copy of the list, because removing changes the live list; the
    // flicker is then detached and added here.
    if (flickerView->superview() != content) {
        for (const auto& old : std::vector<std::shared_ptr<View>>(content->subviews())) {
            old->removeFromSuperview();
        }
        flickerView->removeFromSuperview();
        content->addSubview(flickerView);
    }
    return cell;
}

void OnDemandRootViewController::makeFlicker() {
    _flicker = std::make_shared<PageFlickerViewController>(
        Rect(0, 0, PageFlickerViewController::embeddedWidth, PageFlickerViewController::embeddedHeight));
    std::vector<Video> items;
    for (const auto& video : _clips.headlineItems()) {
        if (video) {
            items.push_back(*video);
        }
    }
    _flicker->setItems(std::move(items));
    _flicker->setFullscreen(false);
    _flicker->setDelegate(
        std::static_pointer_cast<PageFlickerViewControllerDelegate>(sharedAs<OnDemandRootViewController>()));
    _flickerClips = clipsOf(_clips.headlineItems());
    // A new flicker starts on its first page, so the selected row goes back to 0 to match it.
    _clips.setSelectedRow(0);
}

// MARK: Taps

void OnDemandRootViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // A tap locks selection until `viewDidAppear` or `playbackDidFail` unlocks it, so a second tap
    // meanwhile does nothing.
    if (_clips.isSelectionLocked()) {
        return;
    }
    _clips.lockSelection();
    _pushedProgId.reset();
    if (isHeadlineSection(indexPath.section)) {
        // The row holds every broadcast: the one played is the page shown.
        _clips.playHeadlineClip(_clips.selectedRow());
    } else {
        // The activity indicator is switched on here, before the category opens.
        ArticleScreenSupport::setNetworkActivityIndicatorVisible(true);
        _clips.openCategory(*this, *_frontPage, indexPath.row, localizedString("Programs"));
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}
