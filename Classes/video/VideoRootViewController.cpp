#include "Classes/video/VideoRootViewController.h"

#include "Classes/article/ArticleScreenSupport.h"
#include "Classes/article/ArticleTableViewCell.h"
#include "Classes/feeds/VideoIconDownloader.h"
#include "Classes/video/LandscapePageFlicker.h"
#include "Classes/video/PageFlickerViewController.h"
#include "Classes/video/VideoDetailsViewController.h"
#include "Classes/video/VideoRootCells.h"
#include "Classes/video/VideoListViewController.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/foundation/UserDefaults.h"

using namespace platform;

namespace {

void setNetworkActivityIndicatorVisible(bool visible) {
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

VideoRootViewController::VideoRootViewController(const Value& moduleDefines)
    : _moduleDefines(moduleDefines),
      _imageDictionary(std::make_shared<VideoTableViewCell::ImageDictionary>()),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {
    setTitle(localizedString(moduleDefines["moduleTitle"].string()));
}

VideoRootViewController::~VideoRootViewController() {
    _imageDownloadsInProgress.cancelAll();
    if (_rootConnection) {
        _rootConnection->cancel();
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

// MARK: Screen life

void VideoRootViewController::viewDidLoad() {
    TableRefreshViewController::viewDidLoad();
    auto self = sharedAs<VideoRootViewController>();
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Refresh, TargetAction(self, &VideoRootViewController::updateList)));
    auto table = tableView();
    table->setRowHeight(headlineRowHeight);
    table->setSeparatorColor(ArticleScreenSupport::separatorColor());
    setTitle(localizedString("Video"));
    setNetworkActivityIndicatorVisible(true);

    _defines = VideoScreenSupport::videoModuleDefines();
    _objectName = _moduleDefines["moduleTitle"].string();
    _cache = Cache::withString(_moduleDefines["rootXMLURL"].string());
    if (_cache) {
        _cache->cleanImages(_objectName, _defines["cacheMaxImagesRoot"].intValue());
    }
    _documentCache.emplace(_cache, _objectName);
    _dirty = false;
    configureTableRefreshView(table);
    observeForeground(false);
    NotificationCenter::defaultCenter().addObserver(
        self, Device::OrientationDidChangeNotification,
        [weak = std::weak_ptr<VideoRootViewController>(self)](const Notification&) {
            if (auto screen = weak.lock()) {
                screen->orientationChanged();
            }
        });
}

void VideoRootViewController::viewWillAppear(bool animated) {
    TableRefreshViewController::viewWillAppear(animated);
    if (_firstRun) {
        decideBetweenCacheAndNetwork();
        _firstRun = false;
    }
    if (_dirty) {
        updateList();
    }
}

void VideoRootViewController::viewDidAppear(bool animated) {
    TableRefreshViewController::viewDidAppear(animated);
    _selectionLocked = false;
    observeForeground(true);
    ArticleScreenSupport::trackPageview("/splash/Video");
    if (auto tabs = tabBarController()) {
        auto defaults = UserDefaults::standardUserDefaults();
        defaults->setInteger(tabs->selectedIndex(), "activeTab");
        defaults->synchronize();
    }
}

void VideoRootViewController::viewDidDisappear(bool animated) {
    TableRefreshViewController::viewDidDisappear(animated);
    observeForeground(false);
}

void VideoRootViewController::didReceiveMemoryWarning() {
    TableRefreshViewController::didReceiveMemoryWarning();
    _imageDownloadsInProgress.cancelAll();
}

// While the screen is shown, coming back to the foreground reloads at once;
// while it is not, the next appearance does.
void VideoRootViewController::observeForeground(bool reloadAtOnce) {
    if (!Device::currentDevice()->isMultitaskingSupported()) {
        return;
    }
    auto self = sharedAs<VideoRootViewController>();
    if (!self) {
        return;
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(this, Application::WillEnterForegroundNotification);
    center.addObserver(self, Application::WillEnterForegroundNotification,
                       bindWeak(self, reloadAtOnce ? &VideoRootViewController::updateList
                                                   : &VideoRootViewController::setDirty));
}

// MARK: Cache or network

void VideoRootViewController::decideBetweenCacheAndNetwork() {
    std::string url = _moduleDefines["rootXMLURL"].string();
    RootDocumentCache::Decision decision = _documentCache->decide(_defines["rootObjectMaxAge"].integer());
    if (decision == RootDocumentCache::Decision::storedCopy) {
        _categoryIcons.clear();
        getFromCache();
    } else if (decision == RootDocumentCache::Decision::fetchReplacing) {
        _categoryIcons.clear();
        _updateCache = true;
        parseCategoriesXMLatUrl(url);
    } else if (_categories.empty()) {
        parseCategoriesXMLatUrl(url);
    }
    if (!(_rootConnection && _rootConnection->isLoading()) && !_fromCache) {
        _waitingDisplays.showLoadingIndicators(tableView());
    }
}

void VideoRootViewController::getFromCache() {
    if (!takeStoredCopy()) {
        // A stored document that cannot be read is fetched again.
        _updateCache = true;
        parseCategoriesXMLatUrl(_moduleDefines["rootXMLURL"].string());
    }
}

// The stored document, however old, in place of what is shown; false when
// none can be read.
bool VideoRootViewController::takeStoredCopy() {
    std::optional<RootDocumentCache::Stored> stored = _documentCache ? _documentCache->read() : std::nullopt;
    if (!stored) {
        return false;
    }
    _fromCache = true;
    setNetworkActivityIndicatorVisible(false);
    _categories = std::move(stored->categories);
    _headlines = stored->headlines ? std::move(*stored->headlines) : Value::array();
    _itemHeader = std::move(stored->itemHeader);
    prepareData();
    tableView()->reloadData();
    return true;
}

void VideoRootViewController::prepareData() {
    _headlineItems = VideoScreenSupport::videosWithStories(_headlines, _defines["imagePostfix"].string(), _cache.get(),
                                                           _objectName, true);
    double timeout = _moduleDefines["requestTimeout"].real();
    for (const Value& category : _categories.arrayRef()) {
        std::string address = category["cat_image"].string();
        if (_categoryIcons.count(address)) {
            continue;
        }
        if (auto icon = _documentCache->iconForCategory(address, timeout)) {
            _categoryIcons[address] = icon;
        }
    }
}

// MARK: Fetching

void VideoRootViewController::updateList() {
    if (_updateLocked) {
        return;
    }
    _imageDownloadsInProgress.cancelAll();
    VideoRootCells::removePictures(_cells);
    _updateLocked = true;
    _updateCache = true;
    setNetworkActivityIndicatorVisible(true);
    _waitingDisplays.showReloadingIndicators(tableView());
    parseCategoriesXMLatUrl(_moduleDefines["rootXMLURL"].string());
    _dirty = false;
}

// What is shown stays until the new document has been read whole, so a
// fetch that fails leaves the front page (and the stored copy) as it was.
void VideoRootViewController::parseCategoriesXMLatUrl(const std::string& url) {
    if (!_rootConnection) {
        _rootConnection = std::make_shared<RootDocumentConnection>(
            bindWeak(sharedAs<VideoRootViewController>(), &VideoRootViewController::documentDidFinish));
    }
    _rootConnection->start(url, _moduleDefines["requestTimeout"].real());
}

void VideoRootViewController::documentDidFinish(RootDocumentConnection::Outcome outcome) {
    if (!outcome.document) {
        loadDidFail(outcome.failureMessage);
        return;
    }
    _categories = std::move(outcome.document->categories);
    _headlines = std::move(outcome.document->headlines);
    _itemHeader = std::move(outcome.document->itemHeader);
    _categoryIcons.clear();
    documentDidLoad();
}

void VideoRootViewController::documentDidLoad() {
    _fromCache = false;
    _documentCache->store(_categories, _headlines, _itemHeader, _updateCache);
    _updateCache = false;
    prepareData();
    tableView()->reloadData();
    if (isReloading()) {
        dataSourceDidFinishRefreshing();
    }
    setLastRefreshDate(Clock::now());
    setNetworkActivityIndicatorVisible(false);
    _waitingDisplays.hideLoadingIndicators();
    if (_updateLocked) {
        _updateLocked = false;
        _waitingDisplays.hideReloadingIndicators();
    }
}

void VideoRootViewController::loadDidFail(const std::string& message) {
    setNetworkActivityIndicatorVisible(false);
    RootDocumentConnection::showFailureAlert(message, "OK");
    _waitingDisplays.hideReloadingIndicators();
    _updateLocked = false;
    // Offline, what was stored however long ago is still worth watching.
    if (_categories.empty() && _headlines.empty()) {
        takeStoredCopy();
    }
    if (isReloading()) {
        dataSourceDidFinishRefreshing();
    }
    tableView()->reloadData();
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
        playHeadline(indexPath.row);
    } else {
        openCategory(indexPath.row);
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void VideoRootViewController::openCategory(int row) {
    if (row >= static_cast<int>(_categories.count())) {
        _selectionLocked = false;
        return;
    }
    const Value& category = _categories[row];
    auto list = VideoListViewController::create(category["cat_url"].string(), category["cat_name"].string(),
                                                _moduleDefines);
    setBackButtonTitle(localizedString("Video"));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void VideoRootViewController::playHeadline(int row) {
    if (row >= static_cast<int>(_headlines.count())) {
        _selectionLocked = false;
        return;
    }
    _selectedRow = row;
    VideoScreenSupport::playProgId(_headlines[row]["guid"].string());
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
    ArticleScreenSupport::trackPageview(stringWithFormat(
        "/splash/Video/%@/%@ - %@/video",
        {_itemHeader.value_or(""), headline["guid"].string(), headline["title"].string()}));
    showDetails(_selectedRow, false);
}

void VideoRootViewController::showDetails(int row, bool animated) {
    if (row < 0 || row >= static_cast<int>(_headlines.count())) {
        return;
    }
    const Value& headline = _headlines[row];
    VideoDetailsArguments arguments = VideoDetailsArguments::withStory(
        headline, "guid", timeSincePublished(headline["date"].string()), _defines["imagePostfix"].string(),
        _itemHeader.value_or(""), _imageDictionary, _moduleDefines);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(VideoDetailsViewController::create(arguments), animated);
    }
}

void VideoRootViewController::setBackButtonTitle(const std::string& title) {
    navigationItem()->setBackBarButtonItem(
        std::make_shared<BarButtonItem>(title, BarButtonItem::Style::Plain, TargetAction()));
}

std::string VideoRootViewController::timeSincePublished(const std::string& dateText) const {
    return VideoScreenSupport::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}

// MARK: Landscape

void VideoRootViewController::orientationChanged() {
    if (!VideoScreenSupport::answersOrientationChanges(*this)) {
        return;
    }
    RunLoop::main().post([weak = std::weak_ptr<VideoRootViewController>(sharedAs<VideoRootViewController>())] {
        if (auto self = weak.lock()) {
            self->updateLandscapeView();
        }
    });
}

void VideoRootViewController::updateLandscapeView() {
    if (Device::currentDevice()->orientation() == DeviceOrientation::LandscapeLeft) {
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
    if (!_landscapeFlicker) {
        _landscapeFlicker = std::make_unique<LandscapePageFlicker>(
            bindWeak(sharedAs<VideoRootViewController>(), &VideoRootViewController::pageChanged));
    }
    _landscapeFlicker->present(*this, videos, _allowTransition);
}

void VideoRootViewController::dismissPageFlicker() {
    if (_landscapeFlicker) {
        _landscapeFlicker->dismiss(*this);
    }
}

bool VideoRootViewController::isShowingLandscapeView() const {
    return _landscapeFlicker && _landscapeFlicker->isShownOver(*this);
}

std::shared_ptr<PageFlickerViewController> VideoRootViewController::pageFlickerViewController() const {
    return _landscapeFlicker ? _landscapeFlicker->pageFlickerViewController() : nullptr;
}

// MARK: Thumbnails

void VideoRootViewController::startImageDownload(const std::shared_ptr<Video>& video, const IndexPath& indexPath) {
    _imageDownloadsInProgress.startDownload(video, indexPath, _cache, _objectName,
                                            std::static_pointer_cast<VideoIconDownloaderDelegate>(
                                                sharedAs<VideoRootViewController>()));
}

void VideoRootViewController::appImageDidLoad(const IndexPath& indexPath) {
    auto downloader = _imageDownloadsInProgress.downloaderFor(indexPath);
    if (downloader && downloader->video()) {
        VideoTableViewCell::showDownloadedThumbnail(*tableView(), indexPath, *downloader->video(), *_imageDictionary);
    }
}
