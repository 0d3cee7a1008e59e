/*
 * The Video tab's table controller joins several members. The FrontPagePipeline holds the
 * document, _clips holds the clip records, selection lock and tap handling, VideoImageDownloads
 * fetches thumbnails, RootScreenLife times first loads and refreshes, and LandscapePageFlicker
 * shows the landscape view. viewDidLoad must run before the table is used: it reads the module
 * defines, attaches and opens the pipeline, and starts observing orientation changes. The pipeline
 * calls frontPageDidChange, which rebuilds the clip records from the document. The table callbacks
 * then read rows from the pipeline and clips. A tap locks the rows until the screen appears again
 * or playback fails.
 */
#include "Classes/video/VideoRootViewController.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/clips/LandscapePageFlicker.h"
#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/clips/VideoRootCells.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "screens/VelaBaseScreen.h"

using namespace platform;

namespace {

void setNetworkActivityIndicatorVisible(bool visible) {
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

// viewDidLoad sets the title again, to the localized "Video".
VideoRootViewController::VideoRootViewController(const Value& moduleDefines) : _clips(moduleDefines) {
    setTitle(localizedString(moduleDefines["moduleTitle"].string()));
}

VideoRootViewController::~VideoRootViewController() {
    // Stops pending thumbnail downloads and the document fetch, and removes this screen's
    // observers.
    _imageDownloadsInProgress.cancelAll();
    _frontPage->cancel();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// MARK: Screen life

void VideoRootViewController::viewDidLoad() {
    // The base class loads first, so tableView() exists for the refresh button, rows and refresh
    // view set up below.
    TableRefreshViewController::viewDidLoad();
    auto self = sharedAs<VideoRootViewController>();
    RootScreenLife::installRefreshButtonAndRows(*this, TargetAction(self, &VideoRootViewController::updateList),
                                                headlineRowHeight);
    setTitle(localizedString("Video"));
    setNetworkActivityIndicatorVisible(true);

    // Read before the pipeline opens, because its settings and the imagePostfix used by
    // frontPageDidChange come from these defines.
    _defines = VideoScreenSupport::moduleDefines("videoModule");
    _frontPage->attach(self, self);
    _frontPage->open(_clips.pipelineSettings(_defines));
    configureTableRefreshView(tableView());
    _life.didLoad(self);
    // Bound weakly, so the notification center does not keep the screen alive.
    NotificationCenter::defaultCenter().addObserver(self, Device::OrientationDidChangeNotification,
                                                    bindWeak(self, &VideoRootViewController::orientationChanged));
}

void VideoRootViewController::viewWillAppear(bool animated) {
    TableRefreshViewController::viewWillAppear(animated);
    _life.willAppear();
}

void VideoRootViewController::viewDidAppear(bool animated) {
    TableRefreshViewController::viewDidAppear(animated);
    // Coming back from a category or the player ends the lock that the tap set.
    _clips.unlockSelection();
    _life.didAppear(sharedAs<VideoRootViewController>());
    ArticleScreenSupport::trackPageview("/splash/Video");
    VelaBaseScreen::storeActiveTab(*this);
}

void VideoRootViewController::viewDidDisappear(bool animated) {
    TableRefreshViewController::viewDidDisappear(animated);
    _life.didDisappear(sharedAs<VideoRootViewController>());
}

void VideoRootViewController::didReceiveMemoryWarning() {
    TableRefreshViewController::didReceiveMemoryWarning();
    // Only the thumbnail downloads stop; pictures already shown stay.
    _imageDownloadsInProgress.cancelAll();
}

// MARK: The document

void VideoRootViewController::frontPageDidChange() { _clips.prepareRecords(*_frontPage, imagePostfix()); }

void VideoRootViewController::updateList() {
    // While a fetch is under way, a further refresh is dropped, not queued.
    if (_frontPage->updateLocked()) {
        return;
    }
    // Downloads keyed to the old rows' index paths stop, and every remembered headline cell loses
    // its picture before the new document loads. clearDirty then settles any pending setDirty
    // request.
    _imageDownloadsInProgress.cancelAll();
    VideoRootCells::removePictures(_cells);
    _frontPage->reload();
    _life.clearDirty();
}

// MARK: Table

int VideoRootViewController::numberOfSectionsInTableView(TableView&) { return hasHeadlineSection() ? 2 : 1; }

int VideoRootViewController::numberOfRowsInSection(TableView&, int section) {
    // With a header, section 0 holds the headlines and section 1 the categories; without one,
    // section 0 holds the categories alone.
    return static_cast<int>(isHeadlineSection(section) ? _frontPage->headlineRows().size()
                                                       : _frontPage->categoryRows().size());
}

std::string VideoRootViewController::titleForHeaderInSection(TableView&, int section) {
    if (!hasHeadlineSection()) {
        return "";
    }
    // itemHeader holds a value here, since hasHeadlineSection was checked above.
    return section == 0 ? *_frontPage->itemHeader() : localizedString("Categories");
}

double VideoRootViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return isHeadlineSection(indexPath.section) ? headlineRowHeight : categoryRowHeight;
}

std::shared_ptr<TableViewCell> VideoRootViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) {
    return isHeadlineSection(indexPath.section) ? headlineCell(tableView, indexPath)
                                                : categoryCell(tableView, indexPath);
}

std::shared_ptr<TableViewCell> VideoRootViewController::headlineCell(TableView& tableView, const IndexPath& indexPath) {
    auto cell = VideoRootCells::headlineCell(tableView, _clips.moduleDefines(), _clips.inputDateFormatter(),
                                             _clips.outputDateFormatter());
    const ClipFrontPage::Videos& videos = _clips.headlineItems();
    // A row beyond the prepared clips gets a cell with no video.
    if (indexPath.row < static_cast<int>(videos.size())) {
        const std::shared_ptr<Video>& video = videos[indexPath.row];
        // When the cell can't show the clip's picture yet, a download starts for this row;
        // appImageDidLoad shows it later.
        if (!cell->showVideoWithPicture(*video)) {
            startImageDownload(video, indexPath);
        }
    }
    // Remembered so updateList can clear its picture.
    VideoRootCells::rememberCell(_cells, cell);
    // The detail button leads to accessoryButtonTappedForRowWithIndexPath, which shows the details
    // at once.
    cell->setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
    return cell;
}

std::shared_ptr<TableViewCell> VideoRootViewController::categoryCell(TableView& tableView, const IndexPath& indexPath) {
    const std::vector<FrontPageCategory>& categories = _frontPage->categoryRows();
    bool shown = indexPath.row < static_cast<int>(categories.size());
    // A row beyond the categories passes null, so the cell is not filled.
    return VideoRootCells::categoryCell(tableView, shown ? &categories[indexPath.row] : nullptr, _clips.moduleDefines(),
                                        _frontPage->categoryIcons());
}

void VideoRootViewController::willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                              const IndexPath& indexPath) {
    auto videoCell = std::dynamic_pointer_cast<VideoTableViewCell>(cell);
    const ClipFrontPage::Videos& videos = _clips.headlineItems();
    // Only headline video cells with a prepared clip are touched.
    if (!videoCell || !isHeadlineSection(indexPath.section) || indexPath.row >= static_cast<int>(videos.size())) {
        return;
    }
    const std::shared_ptr<Video>& video = videos[indexPath.row];
    // A picture at hand is shown and added to the image dictionary. With only an address, a
    // spinner runs until the download finishes; with neither, nothing happens.
    if (video->image) {
        videoCell->setImage(video->image);
        videoCell->showImageAndAddToList(*_clips.imageDictionary(), *video);
    } else if (!video->imageURLString.empty()) {
        videoCell->startAnimating();
    }
}

// MARK: Taps

void VideoRootViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // A second tap while the first is handled is ignored; viewDidAppear or playbackDidFail unlock
    // the rows.
    if (_clips.isSelectionLocked()) {
        return;
    }
    setNetworkActivityIndicatorVisible(true);
    _clips.lockSelection();
    _imageDownloadsInProgress.cancelAll();
    if (isHeadlineSection(indexPath.section)) {
        // A headline plays its clip; moviePlayBackDidFinish then shows its details.
        _clips.playHeadlineClip(indexPath.row);
    } else {
        _clips.openCategory(*this, *_frontPage, indexPath.row, localizedString("Video"));
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void VideoRootViewController::accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) {
    // Category rows only carry a disclosure indicator, so their accessory taps do nothing.
    if (isHeadlineSection(indexPath.section)) {
        _clips.showDetails(*this, *_frontPage, indexPath.row, true);
    }
}

void VideoRootViewController::moviePlayBackDidFinish(const Notification&) {
    int row = _clips.selectedRow();
    // The selected row may be negative or past the rows after a refresh; then nothing is tracked
    // or shown.
    if (row < 0 || row >= static_cast<int>(_frontPage->headlineRows().size())) {
        return;
    }
    _clips.trackPlayedHeadline(*_frontPage, row);
    _clips.showDetails(*this, *_frontPage, row, false);
}

// MARK: Landscape

void VideoRootViewController::orientationChanged() {
    // The screen is held weakly while the turn is followed.
    LandscapePageFlicker::followTurn(
        *this, bindWeak(sharedAs<VideoRootViewController>(), &VideoRootViewController::updateLandscapeView));
}

void VideoRootViewController::updateLandscapeView() {
    if (LandscapePageFlicker::isLyingDown()) {
        presentPageFlicker(_clips.headlineItems());
        // _allowTransition also passes as the animated flag, so the first presentation is not
        // animated and later ones are. It also allows LandscapeLeft from then on.
        _allowTransition = true;
    } else {
        dismissPageFlicker();
    }
}

bool VideoRootViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    // Portrait is always allowed, LandscapeLeft only after the first page flicker, and every other
    // orientation never.
    return orientation == InterfaceOrientation::Portrait ||
           (orientation == InterfaceOrientation::LandscapeLeft && _allowTransition);
}

void VideoRootViewController::presentPageFlicker(const ClipFrontPage::Videos& videos) {
    // Flicking pages updates the clips' selected row, which moviePlayBackDidFinish reads.
    _landscapeFlicker.present(*this, videos, _allowTransition,
                              bindWeak(sharedAs<VideoRootViewController>(), &VideoRootViewController::pageChanged));
}

// MARK: Thumbnails

void VideoRootViewController::startImageDownload(const std::shared_ptr<Video>& video, const IndexPath& indexPath) {
    // The download is keyed by the clip and its row, using the pipeline's cache and object name.
    // This screen hears its end through appImageDidLoad.
    _imageDownloadsInProgress.startDownload(video, indexPath, _frontPage->cache(), _frontPage->objectName(),
                                            sharedAs<VideoRootViewController>());
}

void VideoRootViewController::appImageDidLoad(const IndexPath& indexPath) {
    // The finished picture goes into the row's cell and the image dictionary.
    _imageDownloadsInProgress.showFinished(*tableView(), indexPath, *_clips.imageDictionary());
}
