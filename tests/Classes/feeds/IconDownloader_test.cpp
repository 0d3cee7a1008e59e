// The list screens' thumbnail downloaders, against the newsroom's pictures:
// what lands on the record, in the image folder and at the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/feeds/IconDownloader.h"
#include "Classes/feeds/VideoIconDownloader.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Device.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using newsroom::Fault;
using platform::Image;
using platform::IndexPath;
using platform::RunLoop;

namespace {

const std::string staticHost = "static.vela.test";
const std::string articlePicturePath = "/blogg/morvik/77100_122x90.jpg";
// The tests expect this address to give a 122 by 90 picture, stored under the last part of the
// path, "77100_122x90.jpg".
const std::string articlePicture = "http://" + staticHost + articlePicturePath;
const std::string folder = "Politikk";
// Row 3 of section 0, the row that downloader() uses unless told otherwise.
const IndexPath row3 = IndexPath::indexPathForRow(3, 0);

// Only a title and an image address are set, and image stays null, so a test can see exactly what
// the downloader puts there.
std::shared_ptr<Article> articleWithPicture(const std::string& address) {
    auto article = std::make_shared<Article>();
    article->title = "Bystyret sa ja til ny skole";
    article->imageURLString = address;
    return article;
}

// A list screen as the downloaders expect one: it keeps its downloads in a
// table keyed by index path, starts one per row unless the row has one, and
// when a row's picture is in, takes the picture and removes the entry.
class ListScreen : public IconDownloaderDelegate,
                   public VideoIconDownloaderDelegate,
                   public std::enable_shared_from_this<ListScreen> {
public:
    // The cache is handed on to each downloader this screen makes; it may be null, as one test
    // passes.
    explicit ListScreen(std::shared_ptr<Cache> cache) : _cache(std::move(cache)) {}

    // A row that already has an entry returns at once, so each row has at most one download
    // running; the same article on another row still gets its own downloader and its own request.
    void startIconDownload(const std::shared_ptr<Article>& article, const IndexPath& indexPath) {
        if (imageDownloadsInProgress.count(indexPath)) {
            return;
        }
        auto downloader = std::make_shared<IconDownloader>(_cache, folder);
        downloader->setArticle(article);
        downloader->setIndexPathInTableView(indexPath);
        // weak_from_this needs the screen to be owned by a shared_ptr, which every test here does.
        downloader->setDelegate(weak_from_this());
        imageDownloadsInProgress[indexPath] = downloader;
        downloader->startDownload();
    }

    // Records the row together with the image on that downloader's article. For a downloader that
    // was made directly and never entered in the table, a null image is recorded.
    void appImageDidLoad(const IndexPath& indexPath) override {
        auto found = imageDownloadsInProgress.find(indexPath);
        // The image is read before the erase, while the table still keeps the downloader and its
        // article alive.
        redrawn.push_back(
            {indexPath, found != imageDownloadsInProgress.end() ? found->second->article()->image : nullptr});
        if (found != imageDownloadsInProgress.end()) {
            imageDownloadsInProgress.erase(found);  // the downloader's last reference goes here
        }
    }

    struct Redraw {
        IndexPath indexPath;
        std::shared_ptr<Image> image;
    };
    // An ordered map keyed by IndexPath, so the key's ordering decides both uniqueness and the
    // iteration order.
    std::map<IndexPath, std::shared_ptr<IconDownloader>> imageDownloadsInProgress;
    std::vector<Redraw> redrawn;

    std::vector<IndexPath> redrawnRows() const {
        std::vector<IndexPath> rows;
        for (const Redraw& redraw : redrawn) {
            rows.push_back(redraw.indexPath);
        }
        return rows;
    }

private:
    std::shared_ptr<Cache> _cache;
};

class IconDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cache); }
    // Fails the test if the main run loop does not settle within the limit given, so late
    // callbacks are drained before the fixture's members are destroyed.
    void TearDown() override { EXPECT_TRUE(RunLoop::main().runUntilIdle(10)); }

    // Sets the cache, folder, article, row and the fixture's screen as delegate, but does not
    // start the download or enter it in the screen's table. std::nullopt means the downloader has
    // no row.
    std::shared_ptr<IconDownloader> downloader(const std::shared_ptr<Article>& article,
                                               std::optional<IndexPath> indexPath = row3) {
        auto made = std::make_shared<IconDownloader>(cache, folder);
        made->setArticle(article);
        made->setIndexPathInTableView(indexPath);
        made->setDelegate(screen);
        return made;
    }

    void runUntilIdle() { ASSERT_TRUE(RunLoop::main().runUntilIdle(20)); }

    // A folder that does not exist gives an empty list, because the is_directory check comes
    // before directory_iterator, which would throw on a missing path.
    std::vector<std::string> filesIn(const std::string& name) const {
        std::vector<std::string> names;
        fs::path path = fs::path(home.documentsDirectory()) / name;
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::directory_iterator(path)) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    std::shared_ptr<Cache> cache = Cache::create();
    // Members are initialized in declaration order, so cache already exists when the screen copies
    // it.
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>(cache);
};

TEST_F(IconDownloaderTest, APictureGoesOnTheArticleIntoTheImageFolderAndItsRowIsRedrawn) {
    auto article = articleWithPicture(articlePicture);
    auto download = downloader(article);
    download->startDownload();
    // Right after the start the download is running, and the delegate has not been called, because
    // the result comes only through the run loop.
    EXPECT_TRUE(download->isDownloading());
    EXPECT_TRUE(screen->redrawn.empty()) << "the row is redrawn when the picture is in, never during the start";
    runUntilIdle();

    ASSERT_TRUE(article->image);
    EXPECT_EQ(article->image->pixelWidth(), 122);
    EXPECT_EQ(article->image->pixelHeight(), 90);
    EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{row3});
    EXPECT_FALSE(download->isDownloading());
    EXPECT_TRUE(download->activeDownload().empty());

    // Checked both through the cache and directly on disk, where the folder must hold that one
    // file and nothing else.
    EXPECT_TRUE(cache->fileExists("77100_122x90.jpg", folder));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"77100_122x90.jpg"});
    auto stored = Image::imageWithContentsOfFile(home.documentsDirectory() + "/" + folder + "/77100_122x90.jpg");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), 122);
    EXPECT_EQ(stored->pixelHeight(), 90);
}

TEST_F(IconDownloaderTest, AClipGetsThePictureInItsModulesSizeAndItsRowIsRedrawn) {
    // withStory applies the postfix to the image address, so ".../100042.jpg" becomes
    // ".../100042_246x138.jpg", and that gives the file name checked below.
    auto clip = std::make_shared<Video>(
        Video::withStory(platform::Value{{"title", "Ras stengte veien"},
                                         {"progId", "100042"},
                                         {"image", "http://static.vela.test/video/morvik/100042.jpg"}},
                         "_246x138.jpg"));
    auto download = std::make_shared<VideoIconDownloader>(cache, "Nyheter");
    download->setVideo(clip);
    download->setIndexPathInTableView(IndexPath::indexPathForRow(0, 1));
    download->setDelegate(screen);
    download->startDownload();
    runUntilIdle();

    ASSERT_TRUE(clip->image);
    EXPECT_EQ(clip->image->pixelWidth(), 246);
    EXPECT_EQ(clip->image->pixelHeight(), 138);
    EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{IndexPath::indexPathForRow(0, 1)});
    EXPECT_TRUE(cache->fileExists("100042_246x138.jpg", "Nyheter"));
}

TEST_F(IconDownloaderTest, AnAddressEndingInASlashIsShownButNotStored) {
    // A 4 by 3 image whose bytes are all 200, encoded as JPEG and served at a path that ends in
    // "/". The thumbnail file name of such an address is "", so the picture is shown but nothing
    // is written.
    Image picture(4, 3, std::vector<std::uint8_t>(4 * 3 * 4, 200));
    platform::Data jpeg = picture.JPEGRepresentation(0.7);
    server->handle("GET", newsroom::Route{staticHost, "/bilder/"}, [jpeg](const newsroom::Request&) {
        return newsroom::Response::withBody(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
    });
    auto article = articleWithPicture("http://static.vela.test/bilder/");
    screen->startIconDownload(article, row3);
    runUntilIdle();

    ASSERT_TRUE(article->image);
    EXPECT_EQ(article->image->pixelWidth(), 4);
    EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{row3});
    EXPECT_TRUE(filesIn(folder).empty());
}

// The third start is for a row already in the table, so it is dropped. The two rows still fetch
// separately, giving two requests, and both save under the same name, so the folder ends up with
// one file.
TEST_F(IconDownloaderTest, TwoRowsOfOneArticleStartTwoDownloads) {
    auto article = articleWithPicture(articlePicture);
    const IndexPath first = IndexPath::indexPathForRow(0, 0);
    const IndexPath second = IndexPath::indexPathForRow(0, 1);
    screen->startIconDownload(article, first);
    screen->startIconDownload(article, second);
    screen->startIconDownload(article, first);  // the row has one under way
    EXPECT_EQ(screen->imageDownloadsInProgress.size(), 2u);
    runUntilIdle();

    EXPECT_EQ(server->requestsFor(staticHost, articlePicturePath).size(), 2u);
    ASSERT_EQ(screen->redrawn.size(), 2u);
    for (const auto& redraw : screen->redrawn) {
        ASSERT_TRUE(redraw.image) << redraw.indexPath.description();
        EXPECT_EQ(redraw.image->pixelWidth(), 122);
    }
    std::vector<IndexPath> rows = screen->redrawnRows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<IndexPath>{first, second}));
    EXPECT_TRUE(screen->imageDownloadsInProgress.empty());
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"77100_122x90.jpg"});
}

TEST_F(IconDownloaderTest, WithoutAnIndexPathNobodyIsTold) {
    auto found = articleWithPicture(articlePicture);
    auto foundDownload = downloader(found, std::nullopt);
    foundDownload->startDownload();
    server->setFault({staticHost, "/nyheter/bilder/*"}, Fault::down());
    auto failed = articleWithPicture("http://static.vela.test/nyheter/bilder/124100_122x90.jpg");
    auto failedDownload = downloader(failed, std::nullopt);
    failedDownload->startDownload();
    runUntilIdle();

    EXPECT_TRUE(screen->redrawn.empty());
    ASSERT_TRUE(found->image);
    EXPECT_EQ(found->image->pixelWidth(), 122);
    EXPECT_TRUE(cache->fileExists("77100_122x90.jpg", folder)) << "the picture is kept all the same";
    EXPECT_FALSE(foundDownload->isDownloading());
    // The failed download still gets the placeholder, even though no row is told.
    EXPECT_EQ(failed->image, Image::named(IconDownloader::placeholderImageName));
}

struct FailureCase {
    const char* name;
    Fault fault;
    bool placeholder;  // else: no picture at all
};

// When the connection fails (down, cut off), the article gets the placeholder. When an answer
// arrives but is not a picture (a 500, or a garbage body), the image stays null. Either way the
// row is redrawn and nothing is stored. Each case uses a new row and clears redrawn, so the
// entries from one case never mix with the next.
TEST_F(IconDownloaderTest, AFailedDownloadGivesThePlaceholderAndAnAnswerThatIsNoPictureGivesNone) {
    const FailureCase cases[] = {
        {"down", Fault::down(), true},
        {"cut off", Fault::cutOff(), true},
        {"500", Fault::serverError(), false},
        {"garbage", Fault::garbage(), false},
    };
    // The comparisons below use shared_ptr equality, which means the very same Image object, not
    // just equal pixels.
    auto placeholder = Image::named("placeholder_morvik_480x306.png");
    ASSERT_TRUE(placeholder);
    int row = 0;
    for (const auto& [name, fault, expectPlaceholder] : cases) {
        SCOPED_TRACE(name);
        server->setFault({staticHost, articlePicturePath}, fault);
        auto article = articleWithPicture(articlePicture);
        const IndexPath indexPath = IndexPath::indexPathForRow(row++, 0);
        screen->redrawn.clear();
        screen->startIconDownload(article, indexPath);
        runUntilIdle();

        EXPECT_EQ(article->image, expectPlaceholder ? placeholder : nullptr);
        EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{indexPath}) << "the row is redrawn as for a picture";
        EXPECT_TRUE(filesIn(folder).empty());
    }
}

TEST_F(IconDownloaderTest, AClipThatCannotBeFetchedShowsThePlaceholder) {
    server->setFault({staticHost, "/video/*"}, Fault::down());
    auto clip = std::make_shared<Video>();
    clip->imageURLString = "http://static.vela.test/video/morvik/100001_246x138.jpg";
    auto download = std::make_shared<VideoIconDownloader>(cache, "Nyheter");
    download->setVideo(clip);
    download->setIndexPathInTableView(row3);
    download->setDelegate(screen);
    download->startDownload();
    runUntilIdle();

    EXPECT_EQ(clip->image, Image::named(VideoIconDownloader::placeholderImageName));
    EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{row3});
    EXPECT_TRUE(filesIn("Nyheter").empty());
}

TEST_F(IconDownloaderTest, ACancelledOrDroppedDownloadNeverCallsItsDelegate) {
    // A held fault keeps each request open without an answer until the faults are cleared.
    server->setFault({staticHost, articlePicturePath}, Fault::held());
    // Waits, with a limit of 10, until the server has seen the picture request.
    auto requestArrived = [&] {
        return RunLoop::main().runUntil([&] { return server->requestsFor(staticHost, articlePicturePath).size() > 0; },
                                        10);
    };
    auto article = articleWithPicture(articlePicture);

    // At once.
    auto atOnce = downloader(article);
    // Three ways to stop: cancel right after the start, cancel once the server has the request, or
    // drop the last reference. After each one, no connection may remain in flight.
    atOnce->startDownload();
    atOnce->cancelDownload();
    EXPECT_FALSE(atOnce->isDownloading());
    EXPECT_EQ(platform::URLConnection::connectionsInFlight(), 0);

    // While the server is answering.
    server->clearRequests();
    auto whileAnswering = downloader(article);
    whileAnswering->startDownload();
    ASSERT_TRUE(requestArrived());
    whileAnswering->cancelDownload();
    EXPECT_EQ(platform::URLConnection::connectionsInFlight(), 0);

    // The screen lets go of it.
    server->clearRequests();
    auto dropped = downloader(article);
    dropped->startDownload();
    ASSERT_TRUE(requestArrived());
    // downloader() does not enter this one in the screen's table, so this reset drops its only
    // reference.
    dropped.reset();
    EXPECT_EQ(platform::URLConnection::connectionsInFlight(), 0) << "a downloader that goes cancels its connection";

    // Once the held answers are released and the run loop drains them, none of them may reach the
    // screen, the article or the folder.
    server->clearFaults();  // the held answers go out, to nobody
    runUntilIdle();
    EXPECT_TRUE(screen->redrawn.empty());
    EXPECT_FALSE(article->image);
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST_F(IconDownloaderTest, StartingAgainReplacesTheRunningDownload) {
    auto article = articleWithPicture(articlePicture);
    auto download = downloader(article);
    download->startDownload();
    // The second start replaces the first, so only one download finishes and the row is redrawn
    // once.
    download->startDownload();
    runUntilIdle();

    EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{row3}) << "the first download was cancelled";
    ASSERT_TRUE(article->image);
}

TEST_F(IconDownloaderTest, OnAnIPodTouchThePictureIsShownButNotStored) {
    const std::pair<const char*, bool> cases[] = {{"iPhone", true}, {"iPod touch", false}};
    for (const auto& [model, stored] : cases) {
        SCOPED_TRACE(model);
        platform::Device::currentDevice()->setModel(model);
        // Each model uses its own folder, so the file stored for the first case cannot satisfy the
        // check for the second.
        std::string modelFolder = std::string(model) + " list";
        auto article = articleWithPicture(articlePicture);
        auto download = std::make_shared<IconDownloader>(cache, modelFolder);
        download->setArticle(article);
        download->setIndexPathInTableView(row3);
        download->setDelegate(screen);
        screen->redrawn.clear();
        download->startDownload();
        runUntilIdle();

        ASSERT_TRUE(article->image);
        EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{row3});
        // Stored is true for "iPhone" and false for "iPod touch"; in both cases the picture is on
        // the article and the row is redrawn.
        EXPECT_EQ(cache->fileExists("77100_122x90.jpg", modelFolder), stored);
    }
}

TEST_F(IconDownloaderTest, AScreenOrCacheThatHasGoneIsLeftAlone) {
    auto withoutScreen = articleWithPicture(articlePicture);
    auto download = downloader(withoutScreen);
    download->startDownload();
    // The fixture held the only reference to the screen, so the screen is gone before the picture
    // arrives. The picture must still reach the article and the cache.
    screen.reset();
    runUntilIdle();
    ASSERT_TRUE(withoutScreen->image);
    EXPECT_TRUE(cache->fileExists("77100_122x90.jpg", folder));

    // A screen with a null cache, used as the delegate for a downloader whose cache is a
    // temporary. The picture is still shown and the row redrawn, but nothing is written to
    // "Kultur".
    auto listener = std::make_shared<ListScreen>(nullptr);
    auto withoutCache = articleWithPicture("http://static.vela.test/blogg/morvik/77101_122x90.jpg");
    auto orphan = std::make_shared<IconDownloader>(Cache::create(), "Kultur");  // its only owner is gone at once
    orphan->setArticle(withoutCache);
    orphan->setIndexPathInTableView(row3);
    orphan->setDelegate(listener);
    orphan->startDownload();
    runUntilIdle();
    ASSERT_TRUE(withoutCache->image);
    EXPECT_EQ(listener->redrawnRows(), std::vector<IndexPath>{row3});
    EXPECT_TRUE(filesIn("Kultur").empty());
}

TEST_F(IconDownloaderTest, AnEndlessAnswerFailsInsteadOfFillingMemory) {
    server->handle("GET", newsroom::Route{staticHost, "/stor.jpg"}, [](const newsroom::Request&) {
        // The body is one byte over the limit. The test expects the download to fail the same way
        // a broken connection does: placeholder, redraw, and the partial data cleared.
        return newsroom::Response::withBody(std::string(IconDownloader::maximumDownloadSize + 1, 'x'), "image/jpeg");
    });
    auto article = articleWithPicture("http://static.vela.test/stor.jpg");
    auto download = downloader(article);
    download->startDownload();
    runUntilIdle();

    EXPECT_EQ(article->image, Image::named(IconDownloader::placeholderImageName));
    EXPECT_EQ(screen->redrawnRows(), std::vector<IndexPath>{row3});
    EXPECT_TRUE(download->activeDownload().empty());
}

TEST_F(IconDownloaderTest, WithoutARecordNothingStarts) {
    // No article is set, so startDownload does not start anything and the delegate is never
    // called.
    auto download = std::make_shared<IconDownloader>(cache, folder);
    download->setIndexPathInTableView(row3);
    download->setDelegate(screen);
    download->startDownload();
    EXPECT_FALSE(download->isDownloading());
    runUntilIdle();
    EXPECT_TRUE(screen->redrawn.empty());
}

}  // namespace
