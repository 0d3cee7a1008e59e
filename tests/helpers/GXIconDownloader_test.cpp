// The framework's picture downloader, against the newsroom: the picture goes to
// the delegate with the key and the downloader; failures and cancels are silent.

#include "helpers/GXIconDownloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Image.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using newsroom::Fault;
using platform::Image;
using platform::IndexPath;
using platform::RunLoop;

namespace {

const std::string picturePath = "/video/morvik/100007_568x320.jpg";
// The host and path here are the ones setFault is given below, so a fault set on them applies to
// downloads of this address.
const std::string pictureAddress = "http://static.vela.test" + picturePath;

// Records every imageDownloaded call with its arguments, so tests can count the calls and compare
// the image, key and downloader each one passed.
struct RecordingModel : GXIconDownloaderDelegate {
    struct Call {
        std::shared_ptr<Image> image;
        std::string key;
        std::shared_ptr<GXIconDownloader> iconDownloader;
    };
    std::vector<Call> calls;

    void imageDownloaded(const std::shared_ptr<Image>& image, const std::string& key,
                         const std::shared_ptr<GXIconDownloader>& iconDownloader) override {
        calls.push_back({image, key, iconDownloader});
    }
};

class GXIconDownloaderTest : public ::testing::Test {
protected:
    // Draining the main run loop after each test delivers pending callbacks while the fixture's
    // members still exist; not reaching idle within the limit fails the test.
    void TearDown() override { EXPECT_TRUE(RunLoop::main().runUntilIdle(10)); }

    // The returned shared_ptr is what keeps the downloader alive; the drop test resets it to end a
    // download without cancelling.
    std::shared_ptr<GXIconDownloader> start(const std::string& address, const std::string& key) {
        auto downloader = std::make_shared<GXIconDownloader>(address, key);
        downloader->setDelegate(model);
        downloader->startDownload();
        return downloader;
    }
    void runUntilIdle() { ASSERT_TRUE(RunLoop::main().runUntilIdle(20)); }

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    // Held by a shared_ptr so a test can reset it and leave a running download without its
    // delegate.
    std::shared_ptr<RecordingModel> model = std::make_shared<RecordingModel>();
};

TEST_F(GXIconDownloaderTest, ThePictureGoesToTheDelegateWithItsKeyAndTheDownloader) {
    auto downloader = start(pictureAddress, "cat_image:sport");
    downloader->setUniqueId("row-7");
    EXPECT_TRUE(model->calls.empty()) << "told later, never during the start";
    runUntilIdle();

    ASSERT_EQ(model->calls.size(), 1u);
    const auto& call = model->calls[0];
    ASSERT_TRUE(call.image);
    EXPECT_EQ(call.image->pixelWidth(), 568);
    EXPECT_EQ(call.image->pixelHeight(), 320);
    EXPECT_EQ(call.key, "cat_image:sport");
    EXPECT_EQ(call.iconDownloader, downloader);
    EXPECT_EQ(downloader->image(), call.image);
    EXPECT_EQ(downloader->uniqueId(), "row-7");
    EXPECT_FALSE(downloader->isDownloading());
    EXPECT_TRUE(downloader->activeDownload().empty());
    // Passes when the documents directory is absent or empty, so the download wrote no file there.
    EXPECT_FALSE(std::filesystem::exists(home.documentsDirectory()) &&
                 !std::filesystem::is_empty(home.documentsDirectory()))
        << "nothing is stored";
}

TEST_F(GXIconDownloaderTest, MadeForARowItKeepsTheIndexPath) {
    const IndexPath indexPath = IndexPath::indexPathForRow(4, 2);
    auto downloader = std::make_shared<GXIconDownloader>(pictureAddress, indexPath);
    downloader->setDelegate(model);
    downloader->startDownload();
    runUntilIdle();

    ASSERT_EQ(model->calls.size(), 1u);
    EXPECT_TRUE(model->calls[0].image);
    EXPECT_EQ(model->calls[0].iconDownloader->indexPath(), indexPath);
    EXPECT_EQ(downloader->URLString(), pictureAddress);
}

TEST_F(GXIconDownloaderTest, AFailureIsSilentAndAnAnswerThatIsNoPictureGivesNone) {
    // Each fault pairs with whether the delegate hears about it: connection failures bring no
    // call, while an answer that arrives but is an error or not a picture brings one call with a
    // null image.
    const std::pair<Fault, bool> cases[] = {
        {Fault::down(), false},
        {Fault::cutOff(), false},
        {Fault::serverError(), true},
        {Fault::garbage(), true},
    };
    for (const auto& [fault, told] : cases) {
        SCOPED_TRACE(fault.name());
        server->setFault({"static.vela.test", picturePath}, fault);
        // Cleared per case so the size check counts only this case's download.
        model->calls.clear();
        auto downloader = start(pictureAddress, "key");
        runUntilIdle();

        EXPECT_FALSE(downloader->image());
        EXPECT_FALSE(downloader->isDownloading());
        ASSERT_EQ(model->calls.size(), told ? 1u : 0u);
        if (told) {
            EXPECT_FALSE(model->calls[0].image);
            EXPECT_EQ(model->calls[0].key, "key");
        }
    }
}

TEST_F(GXIconDownloaderTest, ACancelledOrDroppedDownloadTellsNobody) {
    // The held fault keeps the answer pending, so both downloads are still in flight when they are
    // cancelled or dropped.
    server->setFault({"static.vela.test", picturePath}, Fault::held());
    auto cancelled = start(pictureAddress, "a");
    // Waiting until the server has seen the request makes the cancel land on a download already
    // under way.
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return !server->requestsFor("static.vela.test", picturePath).empty(); }, 10));
    cancelled->cancelDownload();
    auto dropped = start(pictureAddress, "b");
    // Right after the cancel and the reset, no connection is left in flight, so neither download
    // is still waiting for its held answer.
    dropped.reset();
    EXPECT_EQ(platform::URLConnection::connectionsInFlight(), 0);
    server->clearFaults();  // the held answers go out, to nobody
    runUntilIdle();

    EXPECT_TRUE(model->calls.empty());
    EXPECT_FALSE(cancelled->image());
}

TEST_F(GXIconDownloaderTest, ADelegateThatHasGoneHearsNothing) {
    auto downloader = start(pictureAddress, "key");
    // The model goes before the run loop runs, so the answer arrives with no delegate; the
    // downloader still keeps the picture.
    model.reset();
    runUntilIdle();
    ASSERT_TRUE(downloader->image());
    EXPECT_EQ(downloader->image()->pixelWidth(), 568);
}

}  // namespace
