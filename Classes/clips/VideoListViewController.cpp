/*
 * Drives one category's clip list on the main thread. create wires the Refresh button to
 * updateList and orientation turns to orientationChanged. viewWillAppear starts the first load,
 * startLoadingXML hands a VideoListLoad to the list's own queue, and didFinishLoadingXML adopts
 * the result and reloads the table. A row without a picture starts a download, whose delegate
 * callback appImageDidLoad puts the thumbnail in place. A tap plays the clip and remembers its row
 * for when playback ends, and taps, reloads, memory warnings and the list's end all cancel running
 * downloads.
 */
#include "Classes/clips/VideoListViewController.h"

#include "Classes/frontpage/AgeFormatter.h"
#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/feeds/VideoRssObject.h"
#include "Classes/clips/LandscapePageFlicker.h"
#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/clips/VideoRootCells.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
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

std::shared_ptr<VideoListViewController> VideoListViewController::create(const std::string& url,
                                                                         const std::string& title,
                                                                         const Value& articleDefines) {
    auto list = std::make_shared<VideoListViewController>(Private{}, url, title, articleDefines);
    list->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Refresh, TargetAction(list, &VideoListViewController::updateList)));
    // The observer is bound weakly, so it does not keep the list alive; the destructor also
    // removes it.
    NotificationCenter::defaultCenter().addObserver(list, Device::OrientationDidChangeNotification,
                                                    bindWeak(list, &VideoListViewController::orientationChanged));
    return list;
}

// _objectName is "video_" plus the title, for example "Sport" gives "video_Sport"; it is both the
// stored list's name and the thumbnail folder. _shownDocument holds that name so that the loader's
// clean-up keeps it.
VideoListViewController::VideoListViewController(Private, const std::string& url, const std::string& title,
                                                 const Value& articleDefines)
    : _url(url),
      _localTitle(title),
      _objectName(stringWithFormat("video_%@", {title})),
      _shownDocument({_objectName}),
      _defines(VideoScreenSupport::videoModuleDefines()),
      _articleDefines(articleDefines),
      // A load still reading its feed when the list goes would hold the main
      // thread until the server answers: the main loop ends the queue instead.
      _operationQueue(std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop)),
      _imageDictionary(std::make_shared<VideoTableViewCell::ImageDictionary>()),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {
    setTitle(title);
}

VideoListViewController::~VideoListViewController() {
    // Running downloads are stopped along with the list instead of being left to finish for a
    // screen that is gone.
    _imageDownloadsInProgress.cancelAll();
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VideoListViewController::viewDidLoad() {
    VelaBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(rowHeight);
    tableView()->setSeparatorColor(ArticleScreenSupport::separatorColor());
}

void VideoListViewController::viewWillAppear(bool animated) {
    VelaBaseTableViewController::viewWillAppear(animated);
    // A selection lock left set is released whenever the list comes back on screen.
    _didSelectLocked = false;
    tableView()->setRowHeight(rowHeight);
    // Only the first appearance loads. After that _hasList is set, and during a reload _loading is
    // set, so coming back to the screen never starts a second load.
    if (!_hasList && !_loading) {
        _waitingDisplays.showLoadingIndicators(tableView());
        startLoadingXML();
    }
}

void VideoListViewController::viewDidAppear(bool animated) {
    VelaBaseTableViewController::viewDidAppear(animated);
    ArticleScreenSupport::trackPageview(stringWithFormat("/splash/Video/%@", {_localTitle}));
    if (_articleDefines["rememberActiveTab"].flag()) {
        VelaBaseScreen::storeActiveTab(*this);
    }
}

void VideoListViewController::didReceiveMemoryWarning() {
    VelaBaseTableViewController::didReceiveMemoryWarning();
    // Cancelling leaves the registry empty, so a row redrawn without its picture starts a fresh
    // download.
    _imageDownloadsInProgress.cancelAll();
}

// MARK: Loading

void VideoListViewController::startLoadingXML() {
    // The request is copied into the operation, so the background load never reads the list's
    // members.
    VideoListLoad load;
    load.url = _url;
    load.objectName = _objectName;
    load.imagePostfix = _defines["imagePostfix"].string();
    // This is one-shot: a Refresh makes the loader read the feed, and the flag is reset at once so
    // that the next load follows nodeObjectMaxAge again.
    load.replaceStoredList = _updateList;
    load.nodeObjectMaxAge = _defines["nodeObjectMaxAge"].integer();
    load.parent = std::static_pointer_cast<RssObjectParent>(sharedAs<VideoListViewController>());
    _updateList = false;
    _loading = true;
    // A result that finds the list gone is dropped.
    _operationQueue->addOperation(
        [load] { return VideoListLoader::loadXMLData(load); },
        bindWeak(sharedAs<VideoListViewController>(), &VideoListViewController::didFinishLoadingXML));
}

void VideoListViewController::didFinishLoadingXML(VideoListLoadResult result) {
    _loading = false;
    // The list adopts the load's cache, which startImageDownload then hands to each thumbnail
    // download.
    _cache = std::move(result.cache);
    _videos = std::move(result.videos);
    _hasList = true;
    _videoItems = std::move(result.videoItems);
    _fromCache = result.fromCache;
    _waitingDisplays.hideReloadingIndicators();
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    tableView()->reloadData();
    // This ends the one-reload-at-a-time lock that updateList set; setUpdateLocked can also change
    // it.
    _updateLocked = false;
}

void VideoListViewController::hideLoadingIndicators() { _waitingDisplays.hideReloadingIndicators(); }

void VideoListViewController::updateList() {
    // While a reload is running, further Refresh taps or pulls are ignored.
    if (_updateLocked) {
        return;
    }
    _updateLocked = true;
    _updateList = true;
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(true);
    // The old list's downloads are cancelled, and the pictures are removed from every cell
    // remembered in _cells, before the new load starts.
    _imageDownloadsInProgress.cancelAll();
    VideoRootCells::removePictures(_cells);
    _videos.reset();
    // With _hasList false and _loading set by startLoadingXML, viewWillAppear does not start a
    // load of its own.
    _hasList = false;
    _videoItems.clear();
    startLoadingXML();
    _waitingDisplays.showReloadingIndicators(tableView());
}

// MARK: Table

int VideoListViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(_videoItems.size()); }

std::shared_ptr<TableViewCell> VideoListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VideoTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(cellIdentifier));
    // A reused cell may still hold the previous row's picture, so it is removed first.
    if (cell) {
        cell->removeImage();
    } else {
        cell = std::make_shared<VideoTableViewCell>(TableViewCell::Style::Value1, cellIdentifier, _articleDefines);
        cell->setInputDateFormatter(_inputDateFormatter);
        cell->setOutputDateFormatter(_outputDateFormatter);
        cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    }
    // A row beyond _videoItems, asked for while the list is short or empty, gets the cell without
    // a clip.
    if (indexPath.row < static_cast<int>(_videoItems.size())) {
        const std::shared_ptr<Video>& video = _videoItems[indexPath.row];
        // A false result means the clip has no picture yet. The registry refuses a second download
        // for the same row, so redrawing the row starts nothing new.
        if (!cell->showVideoWithPicture(*video)) {
            startImageDownload(video, indexPath);
        }
    }
    cell->setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
    // Each cell is remembered once, so that updateList can clear the picture of every cell handed
    // out.
    VideoRootCells::rememberCell(_cells, cell);
    return cell;
}

void VideoListViewController::willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                              const IndexPath& indexPath) {
    auto videoCell = std::dynamic_pointer_cast<VideoTableViewCell>(cell);
    if (!videoCell || indexPath.row >= static_cast<int>(_videoItems.size())) {
        return;
    }
    const std::shared_ptr<Video>& video = _videoItems[indexPath.row];
    videoCell->showImageAndAddToList(*_imageDictionary, *video);
    // A picture that is already loaded is shown. One still to come shows the cell's activity
    // animation, and a clip with no image address shows neither.
    if (video->image) {
        videoCell->setImage(video->image);
    } else if (!video->imageURLString.empty()) {
        videoCell->startAnimating();
    }
}

void VideoListViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    if (_didSelectLocked || indexPath.row >= static_cast<int>(_videoItems.size())) {
        return;
    }
    // _selectedRow tells moviePlayBackDidFinish which clip ended. The lock is released again at
    // the end of this same call.
    _didSelectLocked = true;
    _imageDownloadsInProgress.cancelAll();
    _selectedRow = indexPath.row;
    VideoScreenSupport::playProgId(_videoItems[indexPath.row]->progId);
    tableView.deselectRowAtIndexPath(indexPath, true);
    _didSelectLocked = false;
}

void VideoListViewController::accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) {
    // The detail button opens the details at once and with animation, without playing the clip.
    _imageDownloadsInProgress.cancelAll();
    showDetails(indexPath.row, true);
}

void VideoListViewController::moviePlayBackDidFinish(const Notification&) {
    // _selectedRow comes from the last tap or flicker page; a row outside the current list shows
    // nothing.
    if (_selectedRow < 0 || _selectedRow >= static_cast<int>(_videoItems.size())) {
        return;
    }
    const Video& video = *_videoItems[_selectedRow];
    ArticleScreenSupport::trackPageview(
        stringWithFormat("/splash/Video/%@/%@ - %@/video", {_localTitle, video.progId, video.title}));
    auto navigation = navigationController();
    // When a details screen is already on top, no second one is pushed.
    if (navigation && std::dynamic_pointer_cast<VideoDetailsViewController>(navigation->topViewController())) {
        return;
    }
    showDetails(_selectedRow, false);
}

void VideoListViewController::showDetails(int row, bool animated) {
    if (row < 0 || row >= static_cast<int>(_videoItems.size())) {
        return;
    }
    const Video& video = *_videoItems[row];
    VideoDetailsArguments arguments = VideoDetailsArguments::withVideo(video, timeSincePublished(video.date),
                                                                       _localTitle, _imageDictionary, _articleDefines);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(VideoDetailsViewController::create(arguments), animated);
    }
}

std::string VideoListViewController::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}

// MARK: Landscape

void VideoListViewController::orientationChanged() {
    // The callback is bound weakly, so a turn reported after the list is gone does nothing.
    LandscapePageFlicker::followTurn(
        *this, bindWeak(sharedAs<VideoListViewController>(), &VideoListViewController::updateLandscapeView));
}

void VideoListViewController::updateLandscapeView() {
    if (LandscapePageFlicker::isLyingDown()) {
        presentPageFlicker(_videoItems);
    } else {
        dismissPageFlicker();
    }
}

bool VideoListViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Portrait || orientation == InterfaceOrientation::LandscapeLeft;
}

void VideoListViewController::presentPageFlicker(const Videos& videos) {
    // pageChanged keeps _selectedRow on the page shown, so the row used by moviePlayBackDidFinish
    // follows the flicker.
    _landscapeFlicker.present(*this, videos, true,
                              bindWeak(sharedAs<VideoListViewController>(), &VideoListViewController::pageChanged));
}

// MARK: Thumbnails

void VideoListViewController::startImageDownload(const std::shared_ptr<Video>& video, const IndexPath& indexPath) {
    // _cache converts to a weak reference, so downloads hold the cache only weakly. Thumbnails go
    // into the _objectName folder, which is the same folder videosWithStories reads stored files
    // from.
    _imageDownloadsInProgress.startDownload(video, indexPath, _cache, _objectName, sharedAs<VideoListViewController>());
}

void VideoListViewController::appImageDidLoad(const IndexPath& indexPath) {
    // This is the delegate callback for a finished row: the downloader registered for that row
    // supplies the clip whose thumbnail goes into its cell and into the dictionary.
    _imageDownloadsInProgress.showFinished(*tableView(), indexPath, *_imageDictionary);
}
