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

VideoRootViewController::VideoRootViewController(const Value& moduleDefines)
    : RootDocumentViewController(moduleDefines, "videoModule") {
    setTitle(localizedString(moduleDefines["moduleTitle"].string()));
}

VideoRootViewController::~VideoRootViewController() {
    _imageDownloadsInProgress.cancelAll();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// MARK: Screen life

void VideoRootViewController::viewDidLoad() {
    TableRefreshViewController::viewDidLoad();
    auto self = sharedAs<VideoRootViewController>();
    RootScreenLife::installRefreshButtonAndRows(*this, TargetAction(self, &VideoRootViewController::updateList),
                                                headlineRowHeight);
    setTitle(localizedString("Video"));
    setNetworkActivityIndicatorVisible(true);

    openCache();
    configureTableRefreshView(tableView());
    _life.didLoad(self);
    NotificationCenter::defaultCenter().addObserver(self, Device::OrientationDidChangeNotification,
                                                    bindWeak(self, &VideoRootViewController::orientationChanged));
}

void VideoRootViewController::viewWillAppear(bool animated) {
    TableRefreshViewController::viewWillAppear(animated);
    _life.willAppear();
}

void VideoRootViewController::viewDidAppear(bool animated) {
    TableRefreshViewController::viewDidAppear(animated);
    _selectionLocked = false;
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
    _imageDownloadsInProgress.cancelAll();
}

// MARK: Reloading

void VideoRootViewController::updateList() {
    if (_updateLocked) {
        return;
    }
    RootDocumentViewController::updateList();
    _life.clearDirty();
}

void VideoRootViewController::stopThumbnails() {
    _imageDownloadsInProgress.cancelAll();
    VideoRootCells::removePictures(_cells);
}

// MARK: Table

int VideoRootViewController::numberOfSectionsInTableView(TableView&) { return hasHeadlineSection() ? 2 : 1; }

int VideoRootViewController::numberOfRowsInSection(TableView&, int section) {
    return static_cast<int>(isHeadlineSection(section) ? _headlines.count() : _categories.count());
}

std::string VideoRootViewController::titleForHeaderInSection(TableView&, int section) {
    if (!hasHeadlineSection()) {
        return "";
    }
    return section == 0 ? *_itemHeader : localizedString("Categories");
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
    auto cell = VideoRootCells::headlineCell(tableView, _moduleDefines, _inputDateFormatter, _outputDateFormatter);
    if (indexPath.row < static_cast<int>(_headlineItems.size())) {
        const std::shared_ptr<Video>& video = _headlineItems[indexPath.row];
        cell->setVideo(*video);
        if (video->image) {
            cell->setImage(video->image);
        } else if (!video->imageURLString.empty()) {
            startImageDownload(video, indexPath);
        } else {
            cell->setImage(Image::named("placeholder.png"));
        }
    }
    VideoRootCells::rememberCell(_cells, cell);
    cell->setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
    return cell;
}

std::shared_ptr<TableViewCell> VideoRootViewController::categoryCell(TableView& tableView, const IndexPath& indexPath) {
    bool shown = indexPath.row < static_cast<int>(_categories.count());
    return VideoRootCells::categoryCell(tableView, shown ? _categories[indexPath.row] : Value(), _moduleDefines,
                                        _categoryIcons);
}

void VideoRootViewController::willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                              const IndexPath& indexPath) {
    auto videoCell = std::dynamic_pointer_cast<VideoTableViewCell>(cell);
    if (!videoCell || !isHeadlineSection(indexPath.section) ||
        indexPath.row >= static_cast<int>(_headlineItems.size())) {
        return;
    }
    const std::shared_ptr<Video>& video = _headlineItems[indexPath.row];
    if (video->image) {
        videoCell->setImage(video->image);
        videoCell->showImageAndAddToList(*_imageDictionary, *video);
    } else if (!video->imageURLString.empty()) {
        videoCell->startAnimating();
    }
}

// MARK: Taps

void VideoRootViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    if (_selectionLocked) {
        return;
    }
    setNetworkActivityIndicatorVisible(true);
    _selectionLocked = true;
    _imageDownloadsInProgress.cancelAll();
    if (isHeadlineSection(indexPath.section)) {
        playHeadlineClip(indexPath.row);
    } else {
        openCategory(indexPath.row, localizedString("Video"));
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void VideoRootViewController::accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) {
    if (isHeadlineSection(indexPath.section)) {
        showDetails(indexPath.row, true);
    }
}

void VideoRootViewController::moviePlayBackDidFinish(const Notification&) {
    if (_selectedRow < 0 || _selectedRow >= static_cast<int>(_headlines.count())) {
        return;
    }
    const Value& headline = _headlines[_selectedRow];
    ArticleScreenSupport::trackPageview(
        stringWithFormat("/splash/Video/%@/%@ - %@/video",
                         {_itemHeader.value_or(""), headline["guid"].string(), headline["title"].string()}));
    showDetails(_selectedRow, false);
}

// MARK: Landscape

void VideoRootViewController::orientationChanged() {
    LandscapePageFlicker::followTurn(
        *this, bindWeak(sharedAs<VideoRootViewController>(), &VideoRootViewController::updateLandscapeView));
}

void VideoRootViewController::updateLandscapeView() {
    if (LandscapePageFlicker::isLyingDown()) {
        presentPageFlicker(_headlineItems);
        _allowTransition = true;
    } else {
        dismissPageFlicker();
    }
}

bool VideoRootViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Portrait ||
           (orientation == InterfaceOrientation::LandscapeLeft && _allowTransition);
}

void VideoRootViewController::presentPageFlicker(const Videos& videos) {
    _landscapeFlicker.present(*this, videos, _allowTransition,
                              bindWeak(sharedAs<VideoRootViewController>(), &VideoRootViewController::pageChanged));
}

// MARK: Thumbnails

void VideoRootViewController::startImageDownload(const std::shared_ptr<Video>& video, const IndexPath& indexPath) {
    _imageDownloadsInProgress.startDownload(video, indexPath, _cache, _objectName, sharedAs<VideoRootViewController>());
}

void VideoRootViewController::appImageDidLoad(const IndexPath& indexPath) {
    _imageDownloadsInProgress.showFinished(*tableView(), indexPath, *_imageDictionary);
}
