#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Classes/frontpage/ArticleWaitingDisplays.h"
#include "Classes/frontpage/FrontPageCategory.h"
#include "Classes/frontpage/RootDocumentCache.h"
#include "Classes/frontpage/RootDocumentConnection.h"
#include "Classes/frontpage/ShownDocuments.h"
#include "Classes/feeds/Story.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
class OperationQueue;
}  // namespace platform
class Cache;
class FrontPageScreen;
class TableRefreshViewController;

// The root document of a front page (Blog, Video, Programs) from the store or
// the network, one fetch at a time, and what the screen shows of it while it
// waits or after a failure. The screen owns its pipeline and draws the
// table from what the pipeline holds.
//
// - `chooseStoredOrFetch` (the first appearance; the Programs tab's every
//   appearance): the stored copy or a fetch, as `RootDocumentCache::decide`
//   says; a stored copy that cannot be read is fetched again. The first fetch
//   shows the loading display.
// - `reload` (Refresh, pulling the table down, coming back to the
//   foreground): fetches again whatever is stored, under the reloading
//   display, unless a fetch is under way.
// - A document read whole is stored (a reload replaces what was stored) and
//   shown; its category icons are fetched while the screen waits.
// - A fetch that fails shows its alert ("Error loading content", with the
//   connection's message and the button "OK"), changes nothing stored and
//   nothing shown, and with nothing on screen shows the stored copy however
//   old: offline, what was stored yesterday is still worth reading.
//
// Everything runs on the main thread. Before `open` the pipeline holds an
// empty document and decides nothing. It holds its screen weakly;
// the connection's answer reaches a pipeline that still lives only.
class FrontPagePipeline : public std::enable_shared_from_this<FrontPagePipeline> {
public:
    // How a category's icon is found beside the store and the network.
    enum class Icons {
        storedOrFetched,          // within the request's time-out
        storedPackagedOrFetched,  // the package's picture of that file name first
    };
    struct Settings {
        std::string url;              // "rootXMLURL"
        std::string objectName;       // "moduleTitle": the stored objects' names and the icon folder
        double timeout = 0;           // "requestTimeout", seconds
        std::int64_t maximumAge = 0;  // "rootObjectMaxAge", seconds
        int maximumImages = 0;        // "cacheMaxImagesRoot"
        // A document without "items_header" keeps the header read before.
        bool keepsEarlierHeader = false;
        Icons icons = Icons::storedOrFetched;
    };

    // Made with its screen; holds nothing until `attach` and `open`.
    static std::shared_ptr<FrontPagePipeline> create();
    ~FrontPagePipeline();

    // The screen, once it is owned (from its viewDidLoad): the table the
    // pipeline reloads and the screen told of every change.
    void attach(const std::shared_ptr<TableRefreshViewController>& table,
                const std::shared_ptr<FrontPageScreen>& screen);

    // Opens the content cache of `settings.url`, with no more than
    // `maximumImages` pictures in the module's folder.
    void open(Settings settings);
    void chooseStoredOrFetch();
    // False, and nothing done, while a reload runs or before `open`.
    bool reload();
    void cancel();

    // The document shown.
    const platform::Value& categories() const { return _categories; }
    // The categories as their rows read them, index for index.
    const std::vector<FrontPageCategory>& categoryRows() const { return _categoryRows; }
    const platform::Value& headlines() const { return _headlines; }
    // The headlines as their rows and taps read them, index for index.
    const std::vector<Story>& headlineRows() const { return _headlineRows; }
    const std::optional<std::string>& itemHeader() const { return _itemHeader; }
    const std::map<std::string, std::shared_ptr<platform::Image>>& categoryIcons() const { return _categoryIcons; }

    const Settings& settings() const { return _settings; }
    const std::shared_ptr<Cache>& cache() const { return _cache; }
    const std::string& objectName() const { return _settings.objectName; }

    // State, for the program and tests.
    bool isFromCache() const { return _fromCache; }
    bool updateLocked() const { return _updateLocked; }
    bool updateCache() const { return _updateCache; }
    bool isFetching() const { return _connection && _connection->isLoading(); }
    bool isFetchingIcons() const;
    const ArticleWaitingDisplays& waitingDisplays() const { return _waitingDisplays; }

    static constexpr const char* failureAlertButton = "OK";

private:
    FrontPagePipeline() = default;

    void askServerTime();
    void serverTimeDidArrive(std::int64_t serverSeconds);
    void follow(RootDocumentCache::Decision decision);
    void showStoredCopyOrFetch();
    bool takeStoredCopy();
    void fetch();
    void documentDidFinish(RootDocumentConnection::Outcome outcome);
    void documentDidLoad();
    void loadDidFail(const std::string& message);
    void prepareIcons();
    void fetchIcon(const std::string& address);
    void iconDidArrive(const std::string& address, platform::URLConnection::Result fetched);
    void showChange();
    void endPullHeader();

    std::weak_ptr<TableRefreshViewController> _table;
    std::weak_ptr<FrontPageScreen> _screen;
    Settings _settings;
    std::shared_ptr<Cache> _cache;
    std::optional<RootDocumentCache> _documentCache;
    ShownDocuments::Hold _shownDocuments;
    std::shared_ptr<RootDocumentConnection> _connection;

    platform::Value _categories = platform::Value::array();
    std::vector<FrontPageCategory> _categoryRows;
    platform::Value _headlines = platform::Value::array();
    std::vector<Story> _headlineRows;
    std::optional<std::string> _itemHeader;
    std::map<std::string, std::shared_ptr<platform::Image>> _categoryIcons;
    // Icons are fetched one after another on this queue, never while the
    // main thread waits; each arrives on the main thread in the order asked.
    std::unique_ptr<platform::OperationQueue> _iconQueue;
    std::unique_ptr<platform::OperationQueue> _timeQueue;
    bool _askingServerTime = false;
    std::set<std::string> _iconsAsked;

    bool _fromCache = false;
    bool _updateCache = false;
    bool _updateLocked = false;
    ArticleWaitingDisplays _waitingDisplays;
};
