// The remote model's life cycle against the newsroom: the cache decides
// before the network, every assignment of the bytes tells the subclass, a
// failed fetch removes the stale copy and tells nobody; the downloads behind
// it keep the activity indicator's one counter.

#include "helpers/GXModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpers/GXCache/GXCache.h"
#include "helpers/GXDataDownloader.h"
#include "helpers/GXMenuModel.h"
#include "helpers/GXNetworkActivity.h"
#include "helpers/GXErrorHandler.h"
#include "helpers/ScreenFixture.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/AlertView.h"
#include "support/NewsroomFixture.h"

using platform::Clock;
using platform::Data;
using platform::RunLoop;
using platform::Value;

namespace {

// Builds a Data from the characters of a text, so expected bytes can be written as literals.
Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

// Records the bytes the model holds each time dataReady is called, and the key of each picture
// reported ready; a nullopt entry means the model was told while it held no bytes.
struct RecordingModel : GXModel {
    std::vector<std::optional<Data>> seen;
    std::vector<std::string> picturesReady;

    void dataReady() override { seen.push_back(data()); }
    void imageReady(const std::string& key) override { picturesReady.push_back(key); }
};

// Keeps the last downloaded bytes and whether a failure was reported, so a test can poll for the
// end of a download.
struct RecordingDownload : GXDataDownloaderDelegate {
    std::optional<Data> received;
    bool failed = false;
    void dataDownloaded(const Data& data) override { received = data; }
    void downloadFailed() override { failed = true; }
};

class GXModelTest : public ScreenTest {
protected:
    // Order matters here: both plists are rewritten and the defines reloaded before the shared
    // cache is forgotten, so the next sharedGXCache call builds a cache from the new settings, in
    // file mode with caching on.
    void SetUp() override {
        ScreenTest::SetUp();
        // The activity counter is shared by every download, so it is zeroed before each test to
        // keep earlier downloads out of the counts.
        GXNetworkActivity::resetForTesting();
        // The cache in its file mode, and models that use it.
        Value cache = platform::PropertyList::dictionaryWithContentsOfFile(
            platform::Bundle::mainBundle()->pathForResource("cache", "plist"));
        cache.set("useDatabase", false);
        Value defines = platform::PropertyList::dictionaryWithContentsOfFile(
            platform::Bundle::mainBundle()->pathForResource("defines", "plist"));
        defines.set("useCache", true);
        package = std::make_unique<TemporaryPackage>(home);
        package->write("cache", cache);
        package->write("defines", defines);
        GXDefines::sharedGXDefines()->reloadDefinesForTesting();
        GXCache::forgetSharedGXCache();
        // The list document answers with "<liste>ny</liste>", the body the tests below expect
        // after any successful fetch of listAddress.
        server.writeDocument("api.vela.test", "/kategorier/liste.xml", "<liste>ny</liste>");
        server.writeDocument("api.vela.test", "/ab.xml", "<liste>ab</liste>");
    }
    void TearDown() override {
        // Pending downloads are run out before the cache is forgotten and the package removed, so
        // no callback writes into a cache or files that are gone.
        RunLoop::main().runUntilIdle(10);
        GXCache::forgetSharedGXCache();
        package.reset();
        GXNetworkActivity::resetForTesting();
        ScreenTest::TearDown();
    }

    std::shared_ptr<RecordingModel> model(const std::string& address) {
        auto made = std::make_shared<RecordingModel>();
        made->setURLString(address);
        return made;
    }
    int requestsFor(const std::string& path) {
        return static_cast<int>(server->requestsFor("api.vela.test", path).size());
    }
    // Fails the test if the main run loop does not become idle within the limit of 20.
    static void runUntilIdle() { ASSERT_TRUE(RunLoop::main().runUntilIdle(20)); }

    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    std::unique_ptr<TemporaryPackage> package;
};

const std::string listAddress = "http://api.vela.test/kategorier/liste.xml";

TEST_F(GXModelTest, AFreshCachedCopyIsReadyAtOnceWithoutARequest) {
    auto fresh = model(listAddress);
    ASSERT_TRUE(fresh->useCache());
    // The cache key is the address with every "/" removed.
    EXPECT_EQ(fresh->getCacheKey(), "http:api.vela.testkategorierliste.xml");
    // The entry is written just before the age check; advancing by 10 keeps it fresh, while the
    // stale test below advances by 11, so the freshness limit lies between the two.
    ASSERT_TRUE(GXCache::sharedGXCache()->addToCacheWithData(bytes("<liste>lagret</liste>"), fresh->getCacheKey()));
    Clock::advance(10);

    // A fresh copy is handed to dataReady synchronously inside getData, and no fetch follows once
    // the loop runs idle.
    fresh->getData();
    ASSERT_EQ(fresh->seen.size(), 1u) << "told at once, inside getData";
    EXPECT_EQ(fresh->seen[0], bytes("<liste>lagret</liste>"));
    runUntilIdle();
    EXPECT_EQ(fresh->seen.size(), 1u);
    EXPECT_EQ(requestsFor("/kategorier/liste.xml"), 0);
}

TEST_F(GXModelTest, AddressesThatDifferOnlyInTheirSlashesShareOneEntry) {
    auto first = model(listAddress);
    first->getData();
    runUntilIdle();
    ASSERT_EQ(first->seen.size(), 1u);
    EXPECT_EQ(first->seen[0], bytes("<liste>ny</liste>"));
    EXPECT_EQ(GXCache::sharedGXCache()->getObjectNamed(first->getCacheKey()), bytes("<liste>ny</liste>"));

    // Removing the slashes from ".../kategorier/liste.xml" and ".../kategorierliste.xml" gives the
    // same key, so the second model is served the first model's cached bytes and its own address
    // is never requested.
    auto second = model("http://api.vela.test/kategorierliste.xml");
    EXPECT_EQ(second->getCacheKey(), first->getCacheKey());
    second->getData();
    runUntilIdle();
    ASSERT_EQ(second->seen.size(), 1u);
    EXPECT_EQ(second->seen[0], bytes("<liste>ny</liste>"));
    EXPECT_TRUE(server->requestsFor("api.vela.test", "/kategorierliste.xml").empty());
}

TEST_F(GXModelTest, AStaleCopyIsFetchedAgainAndAFailedFetchRemovesItTellingNobody) {
    auto cached = model(listAddress);
    GXCache::sharedGXCache()->addToCacheWithData(bytes("<liste>gammel</liste>"), cached->getCacheKey());
    // Advancing by 11 makes the stored copy stale, so getData starts a fetch instead of reading
    // it, and dataReady is not called yet.
    Clock::advance(11);
    cached->getData();
    EXPECT_TRUE(cached->seen.empty()) << "too old: fetched, not read";
    runUntilIdle();
    ASSERT_EQ(cached->seen.size(), 1u);
    EXPECT_EQ(cached->seen[0], bytes("<liste>ny</liste>"));
    // After a successful fetch the cache records the fetched address as its timestamp URL.
    EXPECT_EQ(GXCache::sharedGXCache()->timestampURL(), listAddress);

    // An unreachable server and a server error are expected to behave alike: dataReady is not
    // called again, the model keeps the bytes of its last successful load, and the stale cache
    // entry is deleted.
    for (auto fault : {newsroom::Fault::down(), newsroom::Fault::serverError()}) {
        GXCache::sharedGXCache()->addToCacheWithData(bytes("<liste>gammel</liste>"), cached->getCacheKey());
        Clock::advance(11);
        server->setFault(newsroom::Route::parse("api.vela.test/kategorier/liste.xml"), fault);
        cached->getData();
        runUntilIdle();
        EXPECT_EQ(cached->seen.size(), 1u) << "a failed fetch is not an assignment";
        EXPECT_EQ(cached->data(), bytes("<liste>ny</liste>"));
        EXPECT_FALSE(GXCache::sharedGXCache()->getObjectNamed(cached->getCacheKey()).has_value());
        server->clearFaults();
    }
}

TEST_F(GXModelTest, WithoutAnAddressOrACachedCopyNothingLoads) {
    auto nothing = std::make_shared<RecordingModel>();
    auto other = std::make_shared<RecordingModel>();
    // Two models without an address still get different cache keys, so neither can read the
    // other's cached bytes.
    EXPECT_NE(nothing->getCacheKey(), other->getCacheKey()) << "models without an address never share an entry";
    nothing->getData();
    runUntilIdle();
    EXPECT_TRUE(nothing->seen.empty());
    // No fetch is started either, so the activity counter stays at 0.
    EXPECT_EQ(GXNetworkActivity::count(), 0);
}

TEST_F(GXModelTest, AResourceFileIsReadInPlaceOfTheNetworkAndAMissingOneGivesNoBytes) {
    auto file = std::make_shared<RecordingModel>();
    file->setLocalFileName("cache.plist");
    // With a local file name set, getDataFromSource reads the bundled resource and calls dataReady
    // synchronously, without a network request.
    file->getDataFromSource();
    ASSERT_EQ(file->seen.size(), 1u);
    ASSERT_TRUE(file->seen[0].has_value());
    // The XPath query returns one entry per matching node, and each entry carries the node's text
    // under "nodeContent".
    Value keys = file->arrayFromXMLDataWithXPathQuery("/plist/dict/key");
    EXPECT_GT(keys.count(), 0u);
    Value target = Value::dictionary();
    // addToObject stores this node's nodeContent under "key", while the same node given with the
    // name "string" adds nothing to the target.
    GXModel::addToObject(target, "key", keys[0]);
    GXModel::addToObject(target, "string", keys[0]);
    EXPECT_EQ(target["key"], keys[0]["nodeContent"]);
    EXPECT_FALSE(target.has("string"));

    auto missing = std::make_shared<RecordingModel>();
    missing->setLocalFileName("no-such-resource");
    // A resource that does not exist still calls dataReady once, but with no bytes, and an XPath
    // query over no bytes returns none.
    missing->getDataFromSource();
    ASSERT_EQ(missing->seen.size(), 1u) << "no bytes is an assignment too";
    EXPECT_FALSE(missing->seen[0].has_value());
    EXPECT_TRUE(missing->arrayFromXMLDataWithXPathQuery("/plist").isNone());
}

TEST_F(GXModelTest, TwoDownloadsKeepTheIndicatorOnUntilBothHaveEnded) {
    // The second answer waits until the test lets it go, so the first surely ends first.
    auto release = std::make_shared<std::promise<void>>();
    // The shared future is copied into the handler; its 20-second wait is a cap, so a failing test
    // cannot hold the server forever.
    std::shared_future<void> released = release->get_future().share();
    server->handle("GET", newsroom::Route::parse("api.vela.test/vent.xml"), [released](const newsroom::Request&) {
        released.wait_for(std::chrono::seconds(20));
        return newsroom::Response::withBody("<liste/>", "text/xml");
    });
    auto application = platform::Application::sharedApplication();
    auto first = std::make_shared<GXDataDownloader>(listAddress);
    auto second = std::make_shared<GXDataDownloader>("http://api.vela.test/vent.xml");
    auto firstDelegate = std::make_shared<RecordingDownload>();
    auto secondDelegate = std::make_shared<RecordingDownload>();
    first->setDelegate(firstDelegate);
    second->setDelegate(secondDelegate);
    first->startDownload();
    second->startDownload();
    // Each started download adds one to the shared counter, and the indicator stays on while the
    // count is above 0.
    EXPECT_EQ(GXNetworkActivity::count(), 2);
    EXPECT_TRUE(application->isNetworkActivityIndicatorVisible());
    // Waits up to 20 for the first download alone to finish while the second is still held.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return firstDelegate->received.has_value(); }, 20));
    EXPECT_EQ(GXNetworkActivity::count(), 1);
    EXPECT_TRUE(application->isNetworkActivityIndicatorVisible());
    release->set_value();
    runUntilIdle();
    EXPECT_TRUE(secondDelegate->received.has_value());
    EXPECT_EQ(GXNetworkActivity::count(), 0);
    EXPECT_FALSE(application->isNetworkActivityIndicatorVisible());
    // The counter does not go below 0, so a stop with no download running leaves it at 0.
    GXNetworkActivity::stop();
    EXPECT_EQ(GXNetworkActivity::count(), 0) << "a stop after both does nothing";
}

TEST_F(GXModelTest, AModelsFirstLoadCancelsItsIdleDownloaderWhichCountsAsAStop) {
    auto running = std::make_shared<GXDataDownloader>(listAddress);
    auto delegate = std::make_shared<RecordingDownload>();
    running->setDelegate(delegate);
    running->startDownload();
    ASSERT_EQ(GXNetworkActivity::count(), 1);

    auto starting = model("http://api.vela.test/ab.xml");
    starting->getDataFromSource();
    // Two fetches now run, yet the count is expected to read 1, and it returns to 0, not below,
    // once both have ended.
    EXPECT_EQ(GXNetworkActivity::count(), 1) << "two fetches run, the count says one";
    runUntilIdle();
    EXPECT_EQ(GXNetworkActivity::count(), 0);
    EXPECT_FALSE(platform::Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(delegate->received.has_value());
    ASSERT_EQ(starting->seen.size(), 1u);
}

TEST_F(GXModelTest, APictureKeyRunsOneDownloadAtATime) {
    auto shipped = platform::FileManager::contentsAtPath(
        platform::Bundle::mainBundle()->pathForResource("next", "png"));
    ASSERT_TRUE(shipped);
    server.writeDocument("static.vela.test", "/bilde.png", std::string(shipped->begin(), shipped->end()));
    auto pictures = std::make_shared<RecordingModel>();
    // The key 3 given as a number and "3" given as text are the same key, so the second call
    // starts no second download; the call with an empty address starts none either.
    pictures->startImageDownload("http://static.vela.test/bilde.png", 3);
    pictures->startImageDownload("http://static.vela.test/bilde.png", "3");
    pictures->startImageDownload("", "4");
    EXPECT_EQ(pictures->imageDownloadsInProgress().size(), 1u);
    runUntilIdle();
    EXPECT_EQ(server->requestsFor("static.vela.test", "/bilde.png").size(), 1u);
    // imageReady is called once, with the text key, and the image is kept under that key.
    EXPECT_EQ(pictures->picturesReady, std::vector<std::string>{"3"});
    EXPECT_TRUE(pictures->images().count("3"));
    EXPECT_TRUE(pictures->imageDownloadsInProgress().empty());
}

TEST_F(GXModelTest, MenuEntriesHaveUniqueTitlesAndShareParameters) {
    GXMenuModel menu;
    menu.addMenuItemWithTitle("Nyheter", "openNews");
    menu.addMenuItemWithTitle("Sport", "openSport");
    // A title already in the menu is not added again, so the third call is ignored and the first
    // "Nyheter" entry keeps its task openNews.
    menu.addMenuItemWithTitle("Nyheter", "other");
    ASSERT_EQ(menu.getMenuItems().count(), 2u);
    EXPECT_EQ(menu.getMenuItems()[0]["task"].string(), "openNews");

    menu.replaceTitleForTask("openSport", "Idrett");
    // Replacing the title of a task that no item has leaves the menu unchanged.
    menu.replaceTitleForTask("noSuchTask", "Ingenting");
    EXPECT_TRUE(menu.hasMenuItemWithTitle("Idrett"));
    EXPECT_FALSE(menu.hasMenuItemWithTitle("Sport"));
    EXPECT_FALSE(menu.hasMenuItemWithTitle("Ingenting"));

    menu.addParameterToAllItemsWithKey("kilde", "meny");
    for (std::size_t index = 0; index < menu.getMenuItems().count(); ++index) {
        EXPECT_EQ(menu.getMenuItems()[index]["parameters"]["kilde"].string(), "meny");
    }
}

TEST_F(GXModelTest, AnErrorCodeWithoutTranslationsShowsTheCodeAndTheFallback) {
    // An untranslated error code is shown as an alert titled with the code itself, with the
    // fallback message and a single OK button.
    GXErrorHandler::showErrorMessage("NO_SUCH_ERROR");
    auto alerts = platform::PresentedAlerts::all();
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(alerts[0]);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "NO_SUCH_ERROR");
    EXPECT_EQ(alert->message(), "An error has occured. \nPlease try again later");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});

    // A fallback passed to textsFor becomes the message when the code has no translation.
    auto texts = GXErrorHandler::textsFor("NO_SUCH_ERROR", "Prøv igjen");
    EXPECT_EQ(texts.message, "Prøv igjen");
}

}  // namespace
