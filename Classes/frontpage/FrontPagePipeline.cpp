#include "Classes/frontpage/FrontPagePipeline.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/FrontPageScreen.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Clock.h"
#include "helpers/GXCache/ServerTimestamp.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLFetch.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/TableView.h"
#include "screens/TableRefreshViewController.h"

using namespace platform;

std::shared_ptr<FrontPagePipeline> FrontPagePipeline::create() {
    return std::shared_ptr<FrontPagePipeline>(new FrontPagePipeline());
}

void FrontPagePipeline::attach(const std::shared_ptr<TableRefreshViewController>& table,
                               const std::shared_ptr<FrontPageScreen>& screen) {
    _table = table;
    _screen = screen;
}

FrontPagePipeline::~FrontPagePipeline() { cancel(); }

bool FrontPagePipeline::isFetchingIcons() const { return !_iconsAsked.empty(); }

void FrontPagePipeline::open(Settings settings) {
    _settings = std::move(settings);
    _cache = Cache::withString(_settings.url);
    if (_cache) {
        _cache->cleanImages(_settings.objectName, _settings.maximumImages);
    }
    _documentCache.emplace(_cache, _settings.objectName);
    _shownDocuments = ShownDocuments::Hold(
        {_documentCache->objectName(), _documentCache->headlinesObjectName(), _documentCache->headerObjectName()});
}

void FrontPagePipeline::cancel() {
    if (_connection) {
        _connection->cancel();
    }
}

// MARK: Stored copy or network

void FrontPagePipeline::chooseStoredOrFetch() {
    if (!_documentCache || _askingServerTime) {
        return;
    }
    if (std::optional<RootDocumentCache::Decision> decision = _documentCache->decideWithoutServer(
            _settings.maximumAge)) {
        follow(*decision);
        return;
    }
    askServerTime();
}

// The stored copy is too old: the server's time says whether it changed.
// The HEAD request (of a second and a half at most) waits on a queue.
void FrontPagePipeline::askServerTime() {
    _askingServerTime = true;
    if (!_timeQueue) {
        _timeQueue = std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop);
    }
    _timeQueue->addOperation(
        [address = _documentCache->timestampAddress()] { return ServerTimestamp::secondsSince1970(address); },
        bindWeak(weak_from_this(), &FrontPagePipeline::serverTimeDidArrive));
}

void FrontPagePipeline::serverTimeDidArrive(std::int64_t serverSeconds) {
    _askingServerTime = false;
    if (_documentCache) {
        follow(_documentCache->decideWithServerTime(serverSeconds));
    }
}

void FrontPagePipeline::follow(RootDocumentCache::Decision decision) {
    switch (decision) {
        case RootDocumentCache::Decision::storedCopy:
            _categoryIcons.clear();
            showStoredCopyOrFetch();
            break;
        case RootDocumentCache::Decision::fetchReplacing:
            _categoryIcons.clear();
            _updateCache = true;
            fetch();
            break;
        case RootDocumentCache::Decision::fetchAdding:
            if (_categories.empty()) {
                fetch();
            }
            break;
    }
    if (isFetching() && !_fromCache) {
        if (auto table = _table.lock()) {
            _waitingDisplays.showLoadingIndicators(table->tableView());
        }
    }
}

void FrontPagePipeline::showStoredCopyOrFetch() {
    if (!takeStoredCopy()) {
        // A stored document that cannot be read is fetched again.
        _updateCache = true;
        fetch();
    }
}

// The stored document, however old, in place of what is shown; false when
// none can be read. Headlines or a header that were never stored leave those
// shown in place.
bool FrontPagePipeline::takeStoredCopy() {
    std::optional<RootDocumentCache::Stored> stored = _documentCache ? _documentCache->read() : std::nullopt;
    if (!stored) {
        return false;
    }
    _fromCache = true;
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    _categories = std::move(stored->categories);
    if (stored->headlines) {
        _headlines = std::move(*stored->headlines);
    }
    if (stored->itemHeader) {
        _itemHeader = std::move(stored->itemHeader);
    }
    showChange();
    return true;
}

// MARK: Fetching

bool FrontPagePipeline::reload() {
    if (_updateLocked || !_documentCache) {
        return false;
    }
    _updateLocked = true;
    _updateCache = true;
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(true);
    if (auto table = _table.lock()) {
        _waitingDisplays.showReloadingIndicators(table->tableView());
    }
    fetch();
    return true;
}

// What is shown stays in place until the new document has been read whole,
// so a fetch that fails leaves the front page as it was.
void FrontPagePipeline::fetch() {
    if (!_connection) {
        _connection = std::make_shared<RootDocumentConnection>(
            bindWeak(shared_from_this(), &FrontPagePipeline::documentDidFinish));
    }
    _connection->start(_settings.url, _settings.timeout, _settings.keepsEarlierHeader ? _itemHeader : std::nullopt);
}

void FrontPagePipeline::documentDidFinish(RootDocumentConnection::Outcome outcome) {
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

void FrontPagePipeline::documentDidLoad() {
    _fromCache = false;
    _documentCache->store(_categories, _headlines, _itemHeader, _updateCache);
    _updateCache = false;
    showChange();
    endPullHeader();
    if (auto table = _table.lock()) {
        table->setLastRefreshDate(Clock::now());
    }
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    _waitingDisplays.hideLoadingIndicators();
    if (_updateLocked) {
        _updateLocked = false;
        _waitingDisplays.hideReloadingIndicators();
    }
}

void FrontPagePipeline::loadDidFail(const std::string& message) {
    ArticleScreenSupport::setNetworkActivityIndicatorVisible(false);
    RootDocumentConnection::showFailureAlert(message, failureAlertButton);
    _waitingDisplays.hideReloadingIndicators();
    _updateLocked = false;
    if (_categories.empty() && _headlines.empty()) {
        takeStoredCopy();
    }
    endPullHeader();
    if (auto table = _table.lock()) {
        table->tableView()->reloadData();
    }
}

// MARK: What the screen shows

void FrontPagePipeline::showChange() {
    _categoryRows = FrontPageCategory::listOf(_categories);
    _headlineRows = Story::listOf(_headlines);
    prepareIcons();
    if (auto screen = _screen.lock()) {
        screen->frontPageDidChange();
    }
    if (auto table = _table.lock()) {
        table->tableView()->reloadData();
    }
}

void FrontPagePipeline::prepareIcons() {
    if (!_documentCache) {
        return;
    }
    bool packaged = _settings.icons == Icons::storedPackagedOrFetched;
    for (const FrontPageCategory& category : _categoryRows) {
        const std::string& address = category.iconURL;
        if (_categoryIcons.count(address)) {
            continue;
        }
        if (std::shared_ptr<Image> icon = _documentCache->iconAtHand(address, packaged)) {
            _categoryIcons[address] = icon;
        } else if (RootDocumentCache::canFetchIcon(address)) {
            fetchIcon(address);
        }
    }
}

// Asked once at a time per address, all at once, each within the module's
// time-out; one that could not be had is asked for again when the document
// is shown again (a reload).
void FrontPagePipeline::fetchIcon(const std::string& address) {
    if (!_iconsAsked.insert(address).second) {
        return;
    }
    double timeout = _settings.timeout > 0 ? _settings.timeout : FetchLimits::waitSeconds;
    URLFetch::fetch(URLRequest(address, timeout),
                    bindWeak(weak_from_this(), &FrontPagePipeline::iconDidArrive, address));
}

void FrontPagePipeline::iconDidArrive(const std::string& address, URLConnection::Result fetched) {
    _iconsAsked.erase(address);
    std::shared_ptr<Image> icon = fetched.succeeded() ? Image::imageWithData(fetched.data) : nullptr;
    if (!icon || !_documentCache) {
        return;
    }
    _documentCache->keepIcon(icon, address);
    _categoryIcons[address] = icon;
    if (auto table = _table.lock()) {
        table->tableView()->reloadData();
    }
}

// The pull header is told only when it is showing a reload: telling it
// otherwise would turn its arrow. After a failure too, so it never stays
// stuck in its refreshing state.
void FrontPagePipeline::endPullHeader() {
    auto table = _table.lock();
    if (table && table->isReloading()) {
        table->dataSourceDidFinishRefreshing();
    }
}
