/*
 * Shows a video module's root screen: category rows and headline clips. The root document comes
 * from a cache or from the network. openCache must run before decideBetweenCacheAndNetwork,
 * because the decision reads _documentCache and _defines. A network answer arrives in
 * documentDidFinish; it is stored, prepared and shown. A failure shows an alert and falls back on
 * the stored copy when nothing is shown yet. _updateLocked allows one refresh at a time,
 * _updateCache marks a fetch whose store replaces the old copy, and _fromCache marks a stored copy
 * on screen. Taps open a category list or a clip's details, or play a clip.
 */
#include "Classes/clips/RootDocumentViewController.h"

#include "Classes/frontpage/AgeFormatter.h"
#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/clips/VideoListViewController.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

using namespace platform;

// The two date formatters are made once here and reused for every age text.
RootDocumentViewController::RootDocumentViewController(const Value& moduleDefines, std::string moduleSettings)
    : _moduleDefines(moduleDefines),
      _imageDictionary(std::make_shared<VideoTableViewCell::ImageDictionary>()),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()),
      _moduleSettings(std::move(moduleSettings)) {}

// Cancelling stops a fetch that is still running when the screen goes.
RootDocumentViewController::~RootDocumentViewController() {
    if (_rootConnection) {
        _rootConnection->cancel();
    }
}

void RootDocumentViewController::openCache() {
    // The settings are read only once, so a later call keeps them. The cache may come back null;
    // the document cache is made with it either way, and a second call replaces the earlier one.
    if (_defines.isNone()) {
        _defines = VideoScreenSupport::moduleDefines(_moduleSettings);
    }
    _objectName = _moduleDefines["moduleTitle"].string();
    _cache = Cache::withString(_moduleDefines["rootXMLURL"].string());
    if (_cache) {
        _cache->cleanImages(_objectName, _defines["cacheMaxImagesRoot"].intValue());
    }
    _documentCache.emplace(_cache, _objectName);
}

// MARK: Cache or network

void RootDocumentViewController::decideBetweenCacheAndNetwork() {
    std::string url = _moduleDefines["rootXMLURL"].string();
    // A stored copy is shown as it is. A replacing fetch sets _updateCache. Any other decision
    // fetches only while no categories are shown yet. Clearing _categoryIcons makes the new
    // document fetch its icons again.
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

void RootDocumentViewController::getFromCache() {
    // A stored document that cannot be read is fetched from the network, and that fetch replaces
    // it in the store.
    if (!takeStoredCopy()) {
        // A stored document that cannot be read is fetched again.
        _updateCache = true;
        parseCategoriesXMLatUrl(_moduleDefines["rootXMLURL"].string());
    }
}

// The stored document, however old, in place of what is shown; false when
// none can be read.
bool RootDocumentViewController::takeStoredCopy() {
    // With no document cache there is nothing to read, so the answer is false. A missing headlines
    // list becomes an empty array.
    std::optional<RootDocumentCache::Stored> stored = _documentCache ? _documentCache->read() : std::nullopt;
    if (!stored) {
        return false;
    }
    _fromCache = true;
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    _categories = std::move(stored->categories);
    _headlines = stored->headlines ? std::move(*stored->headlines) : Value::array();
    _itemHeader = std::move(stored->itemHeader);
    prepareData();
    tableView()->reloadData();
    return true;
}

void RootDocumentViewController::prepareData() {
    // Icons are fetched only for addresses not yet in the map, so a repeated address is fetched
    // once. An address whose icon cannot be had gets no entry, so it is tried again the next time.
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

void RootDocumentViewController::updateList() {
    // The lock is released in documentDidLoad or in loadDidFail; until then, a second refresh does
    // nothing.
    if (_updateLocked) {
        return;
    }
    stopThumbnails();
    _updateLocked = true;
    _updateCache = true;
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(true);
    _waitingDisplays.showReloadingIndicators(tableView());
    parseCategoriesXMLatUrl(_moduleDefines["rootXMLURL"].string());
}

void RootDocumentViewController::parseCategoriesXMLatUrl(const std::string& url) {
    // One connection is made on the first fetch and reused for every later one.
    if (!_rootConnection) {
        _rootConnection = std::make_shared<RootDocumentConnection>(
            bindWeak(sharedAs<RootDocumentViewController>(), &RootDocumentViewController::documentDidFinish));
    }
    _rootConnection->start(url, _moduleDefines["requestTimeout"].real());
}

void RootDocumentViewController::documentDidFinish(RootDocumentConnection::Outcome outcome) {
    // A missing document goes down the failure path, with the connection's message.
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

void RootDocumentViewController::documentDidLoad() {
    _fromCache = false;
    // _updateCache is passed with the store and then cleared, so a later fetch replaces the stored
    // copy only when it is asked to again.
    _documentCache->store(_categories, _headlines, _itemHeader, _updateCache);
    _updateCache = false;
    prepareData();
    tableView()->reloadData();
    if (isReloading()) {
        dataSourceDidFinishRefreshing();
    }
    setLastRefreshDate(Clock::now());
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    _waitingDisplays.hideLoadingIndicators();
    // The reloading indicators are hidden only after a refresh that updateList began.
    if (_updateLocked) {
        _updateLocked = false;
        _waitingDisplays.hideReloadingIndicators();
    }
}

void RootDocumentViewController::loadDidFail(const std::string& message) {
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    RootDocumentConnection::showFailureAlert(message, "OK");
    _waitingDisplays.hideReloadingIndicators();
    // Releasing the lock lets the reader try another refresh.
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

// MARK: What a tap opens

void RootDocumentViewController::openCategory(int row, const std::string& backTitle) {
    if (row < 0 || row >= static_cast<int>(_categories.count())) {
        // An out-of-range row releases the selection lock so that the next tap is handled.
        _selectionLocked = false;
        return;
    }
    const Value& category = _categories[row];
    auto list = VideoListViewController::create(category["cat_url"].string(), category["cat_name"].string(),
                                                _moduleDefines);
    setBackButtonTitle(backTitle);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void RootDocumentViewController::showDetails(int row, bool animated) {
    if (row < 0 || row >= static_cast<int>(_headlines.count())) {
        return;
    }
    const Value& headline = _headlines[row];
    // The age text comes from the headline's date. An absent item header becomes an empty string.
    VideoDetailsArguments arguments = VideoDetailsArguments::withStory(
        headline, "guid", timeSincePublished(headline["date"].string()), _defines["imagePostfix"].string(),
        _itemHeader.value_or(""), _imageDictionary, _moduleDefines);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(VideoDetailsViewController::create(arguments), animated);
    }
}

void RootDocumentViewController::playHeadlineClip(int row) {
    if (row < 0 || row >= static_cast<int>(_headlines.count())) {
        _selectionLocked = false;
        return;
    }
    _selectedRow = row;
    // The selection lock is released only when playing cannot start; when playback starts, the
    // lock stays held.
    if (!VideoScreenSupport::playProgId(_headlines[row]["guid"].string())) {
        _selectionLocked = false;
    }
}

void RootDocumentViewController::setBackButtonTitle(const std::string& title) {
    // The back item goes on this screen's navigation item, so the screen pushed next shows this
    // title on its back button. The item has no action of its own.
    navigationItem()->setBackBarButtonItem(
        std::make_shared<BarButtonItem>(title, BarButtonItem::Style::Plain, TargetAction()));
}

std::string RootDocumentViewController::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}
