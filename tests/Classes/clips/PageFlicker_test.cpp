// The page flicker: which pages are laid out as the reader swipes and jumps,
// what a page shows, and how it fetches its picture from the newsroom.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/feeds/Video.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/clips/Page.h"
#include "Classes/clips/PageFlickerDelegate.h"
#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/PageFlickerViewControllerDelegate.h"
#include "Classes/clips/PageScrollView.h"
#include "newsroom/src/Fault.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Host under which the picture tests write documents into the newsroom fixture.
const std::string pictureHost = "static.vela.test";

// Encodes a 4x4 image as PNG, 64 bytes with every value 200, giving a small picture that Image can
// decode.
std::string flickerPictureBytes() {
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    auto png = Image(4, 4, pixels).PNGRepresentation();
    return std::string(png.begin(), png.end());
}

// Clip n is titled "Klipp n" with progId 100000+n, so clip(1) has "100001". Empty picture and
// summary by default mean no download and no description toggle.
Video clip(int number, const std::string& picture = "", const std::string& summary = "") {
    Video video;
    video.title = "Klipp " + std::to_string(number);
    video.progId = std::to_string(100000 + number);
    video.date = "Mon, 18 Jun 2012 06:00:00 +0200";
    video.imageURLString = picture;
    video.summary = summary;
    return video;
}

// Clips numbered 1 to count; a count of 0 gives an empty list.
std::vector<Video> clips(int count) {
    std::vector<Video> videos;
    for (int number = 1; number <= count; ++number) {
        videos.push_back(clip(number));
    }
    return videos;
}

// The application as far as the resolver's answers go.
class AnswersHeard : public ApplicationDelegate, public StreamReceiver {
public:
    // Records only the progId each resolver answer carries. Answers may arrive in either order,
    // which is why the test sorts them.
    void playStreamURL(const std::string& streamURL, int progId) override { progIds.push_back(progId); }
    std::vector<int> progIds;
};

class PagesHeard : public PageFlickerViewControllerDelegate {
public:
    // Records each page the flicker reports, in the order reported.
    void pageChanged(int page) override { pages.push_back(page); }
    std::vector<int> pages;
};

}  // namespace

class PageFlickerTest : public ::testing::Test {
protected:
    // Fixes the language and time zone so labels and dates format the same on every machine.
    void SetUp() override {
        Localization::setLanguage("en");
        TimeZone::setDefault("Europe/Oslo");
    }

    // Builds a 480x300 flicker and sets it up before calling view(). That call loads the view, so
    // the pages and their layout exist before the test reads them. All flickers share the heard
    // delegate.
    std::shared_ptr<PageFlickerViewController> flicker(std::vector<Video> items, bool fullscreen = true) {
        auto screen = std::make_shared<PageFlickerViewController>(Rect(0, 0, 480, 300));
        screen->setFullscreen(fullscreen);
        screen->setItems(std::move(items));
        screen->setDelegate(heard);
        screen->view();
        return screen;
    }

    // The indices of the pages shown, by the slot they sit in.
    static std::vector<int> shownPagesBySlot(const PageScrollView& view) {
        // Pairs each unhidden page with its x, sorts by x, and keeps the indices. For example,
        // pages 2, 3, 4 at x 0, w, 2w give {2, 3, 4}.
        std::vector<std::pair<double, int>> shown;
        const auto& pages = view.getPages();
        for (std::size_t index = 0; index < pages.size(); ++index) {
            if (!pages[index]->isHidden()) {
                shown.emplace_back(pages[index]->frame().x(), static_cast<int>(index));
            }
        }
        std::sort(shown.begin(), shown.end());
        std::vector<int> indices;
        for (const auto& [x, index] : shown) {
            indices.push_back(index);
        }
        return indices;
    }

    // The page whose slot is on screen now.
    static int pageOnScreen(const PageScrollView& view) {
        // Finds the unhidden page whose x equals the content offset. It returns -1 when none does,
        // for example when the offset lies between slots.
        double offset = view.scrollView()->contentOffset().x;
        for (std::size_t index = 0; index < view.getPages().size(); ++index) {
            const auto& page = view.getPages()[index];
            if (!page->isHidden() && page->frame().x() == offset) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    // A finger swipes the pages by more than half a page and lets go.
    static void swipeLeft(const PageScrollView& view) {
        // Runs queued work after the drag ends so the page change and the new layout finish before
        // anything is checked.
        auto scroller = view.scrollView();
        scroller->beginDragging();
        scroller->dragBy(-0.6 * scroller->frame().width(), 0);
        scroller->endDragging();
        TestEnvironment::runReadyWork();
    }

    TemporaryHome home;
    // Temporary content lets the tests write documents without touching the shared newsroom
    // content.
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    TestEnvironment environment;
    std::shared_ptr<PagesHeard> heard = std::make_shared<PagesHeard>();
};

TEST_F(PageFlickerTest, AtMostThreePagesAreLaidOutWhateverTheNumberOfClips) {
    // With c clips, only min(c, 3) pages are unhidden, the content is min(c, 3) widths wide, and
    // there are c dots. With 40 clips and width w, the content is 3w wide and there are 40 dots.
    for (int count : {1, 2, 3, 4, 5, 40}) {
        SCOPED_TRACE(count);
        auto screen = flicker(clips(count));
        const auto& view = *screen->scrollView();
        double width = view.scrollView()->frame().width();
        ASSERT_GT(width, 0);
        std::vector<int> firstThree;
        for (int index = 0; index < std::min(count, 3); ++index) {
            firstThree.push_back(index);
        }
        EXPECT_EQ(shownPagesBySlot(view), firstThree);
        for (int index = 0; index < std::min(count, 3); ++index) {
            EXPECT_EQ(view.getPages()[index]->frame().x(), index * width) << "page " << index << " sits in its slot";
        }
        EXPECT_EQ(view.scrollView()->contentSize().width, std::min(count, 3) * width);
        EXPECT_EQ(view.pageControl()->numberOfPages(), count);
        EXPECT_EQ(view.zeroPage(), 0);
    }
}

TEST_F(PageFlickerTest, SwipingMovesTheWindowOfThreeWithTheCurrentPageInTheMiddle) {
    auto screen = flicker(clips(5));
    const auto& view = *screen->scrollView();
    double width = view.scrollView()->frame().width();

    // Page 1 already sits in the middle slot of 0, 1, 2, so the window does not move.
    swipeLeft(view);  // page 1
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pageOnScreen(view), 1);
    // Reaching page 2 shifts the window to 1, 2, 3, keeping the current page in the middle.
    swipeLeft(view);  // page 2
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{1, 2, 3}));
    swipeLeft(view);  // page 3
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{2, 3, 4}));
    // Page 3 sits at x = w, the middle slot, so zeroPage, the page in the left slot, is 2.
    EXPECT_EQ(view.getPages()[3]->frame().x(), width) << "page 3 in the middle slot";
    EXPECT_EQ(view.zeroPage(), 2);
    EXPECT_EQ(view.pageControl()->currentPage(), 3);
    EXPECT_EQ(pageOnScreen(view), 3);
    // Each swipe reported its page once, in order.
    EXPECT_EQ(heard->pages, (std::vector<int>{1, 2, 3}));

    // On the last page the window stays 2, 3, 4 with page 4 in the right slot. A further swipe
    // changes nothing, and the content never grows past three widths.
    swipeLeft(view);  // the last page: the window stays on the last three
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(pageOnScreen(view), 4);
    swipeLeft(view);  // nothing beyond it
    EXPECT_EQ(pageOnScreen(view), 4);
    EXPECT_LE(view.scrollView()->contentSize().width, 3 * width);
}

TEST_F(PageFlickerTest, JumpingByTheDotsLaysOutTheRightThreeAndShowsThePage) {
    auto screen = flicker(clips(8));
    const auto& view = *screen->scrollView();

    // Tapping the last of 8 dots lays out 5, 6, 7. Page 7 goes in the right slot rather than the
    // middle, since no page follows it.
    ASSERT_TRUE(view.pageControl()->tapDot(7));
    TestEnvironment::runReadyWork();
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(view.zeroPage(), 5);
    EXPECT_EQ(pageOnScreen(view), 7) << "the last page is on screen, not past the content";
    EXPECT_EQ(view.getCurrentPage(), 7);

    ASSERT_TRUE(view.pageControl()->tapDot(0));
    TestEnvironment::runReadyWork();
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{0, 1, 2})) << "the last three went away";
    EXPECT_EQ(pageOnScreen(view), 0);

    // Setting the page from code moves the window to 3, 4, 5 and moves the dot. The delegate still
    // holds only {7, 0}, so this path reported nothing.
    screen->scrollView()->setCurrentPage(4);
    EXPECT_EQ(shownPagesBySlot(view), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(pageOnScreen(view), 4);
    EXPECT_EQ(view.pageControl()->currentPage(), 4);
    EXPECT_EQ(heard->pages, (std::vector<int>{7, 0}));
}

TEST_F(PageFlickerTest, FullScreenPagesCountThemselvesWhenDrawnInLandscape) {
    auto screen = flicker(clips(4));
    // The counters and the landscape geometry are checked after drawRect runs in landscape. The
    // picture spans y 5 to 275, and the details band spans y 225 to 300.
    Device::currentDevice()->setOrientation(DeviceOrientation::LandscapeLeft);
    screen->scrollView()->drawRect(Rect(0, 0, 480, 300));
    std::vector<std::string> counters;
    for (const auto& page : screen->pages()) {
        auto counter = std::dynamic_pointer_cast<Label>(page->viewWithTag(Page::counterLabelTag));
        ASSERT_TRUE(counter);
        counters.push_back(counter->text());
        EXPECT_EQ(page->imageView()->frame(), Rect(0, 5, 480, 270));
        EXPECT_EQ(page->detailsView()->frame(), Rect(0, 225, 480, 75));
    }
    EXPECT_EQ(counters, (std::vector<std::string>{"1/4", "2/4", "3/4", "4/4"}));
    // A full-screen flicker takes its dots out of the view hierarchy.
    EXPECT_FALSE(screen->scrollView()->pageControl()->superview()) << "no dots over a full-screen flicker";

    // Embedded pages have no counter and no close button, but do have the large play button.
    auto embedded = flicker(clips(2), false);
    for (const auto& page : embedded->pages()) {
        EXPECT_FALSE(page->viewWithTag(Page::counterLabelTag));
        EXPECT_FALSE(page->closeButton());
        EXPECT_TRUE(page->largePlayButton());
    }
}

TEST_F(PageFlickerTest, OnlyAPageWithADescriptionHasTheToggleWhichOpensAndClosesIt) {
    // Only the second clip has a summary, so only its page gets a toggle.
    auto screen = flicker({clip(1, "", ""), clip(2, "", "Ferja sto i to timer.")});
    auto bare = screen->pages()[0];
    auto described = screen->pages()[1];
    EXPECT_FALSE(bare->viewWithTag(Page::toggleButtonTag));
    ASSERT_TRUE(described->viewWithTag(Page::toggleButtonTag));

    // Opening the description shows its label at alpha 1, raises the details view to y 140, and
    // switches the toggle image to toggleOff. toggleDescription then puts all three back.
    described->toggleButton()->tapped();
    EXPECT_TRUE(described->isShowingDescription());
    auto label = std::dynamic_pointer_cast<Label>(described->detailsView()->viewWithTag(Page::descriptionLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Ferja sto i to timer.");
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(described->detailsView()->frame().y(), 140);
    EXPECT_EQ(described->toggleButton()->currentImage()->name(), "toggleOff.png");

    described->toggleDescription();
    EXPECT_FALSE(described->isShowingDescription());
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(described->detailsView()->frame(), Rect(0, 225, 480, 75));
    EXPECT_EQ(described->toggleButton()->currentImage()->name(), "toggleOn.png");
}

TEST_F(PageFlickerTest, PictureAddressesAreRewrittenToThePageSize) {
    struct Case {
        std::string address;
        bool fullscreen;
        std::string expected;
    };
    // The _122x90 and _246x138 suffixes become _568x320 for full screen and _246x138 when
    // embedded. Every occurrence is rewritten, the directory name included, and an address without
    // a size suffix stays as it is.
    const std::vector<Case> cases = {
        {"http://static.vela.test/klipp/1_122x90.jpg", true, "http://static.vela.test/klipp/1_568x320.jpg"},
        {"http://static.vela.test/klipp/1_122x90.jpg", false, "http://static.vela.test/klipp/1_246x138.jpg"},
        {"http://static.vela.test/klipp/1_246x138.jpg", true, "http://static.vela.test/klipp/1_568x320.jpg"},
        {"http://static.vela.test/klipp/1_246x138.jpg", false, "http://static.vela.test/klipp/1_246x138.jpg"},
        {"http://static.vela.test/a_122x90.jpg/1_122x90.jpg", true,
         "http://static.vela.test/a_568x320.jpg/1_568x320.jpg"},
        {"http://static.vela.test/klipp/1.png", true, "http://static.vela.test/klipp/1.png"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Page::pictureAddress(test.address, test.fullscreen), test.expected) << test.address;
    }
    // A headline's address with two ".jpg" has both made thumbnails first, then both page-sized.
    std::string twice = Video::imageAddressWithPostfix("http://static.vela.test/x.jpg/1.jpg", "_122x90.jpg");
    EXPECT_EQ(Page::pictureAddress(twice, true), "http://static.vela.test/x_568x320.jpg/1_568x320.jpg");
}

TEST_F(PageFlickerTest, TheFirstPageFetchesItsPictureAtOnceAndOthersWhenShown) {
    // Documents are written under the 568x320 names, which are the full-screen rewrites of the
    // thumbnail addresses the clips carry.
    server.writeDocument(pictureHost, "/klipp/1_568x320.jpg", flickerPictureBytes());
    server.writeDocument(pictureHost, "/klipp/2_568x320.jpg", flickerPictureBytes());
    auto screen = flicker(
        {clip(1, "http://static.vela.test/klipp/1_122x90.jpg"), clip(2, "http://static.vela.test/klipp/2_122x90.jpg")});
    auto first = screen->pages()[0];
    auto second = screen->pages()[1];
    // The first page starts its download as it is built, so the spinner turns before any queued
    // work runs.
    EXPECT_TRUE(first->spinner()->isAnimating()) << "the spinner turns while the picture loads";
    TestEnvironment::runUntilIdle("the first picture");
    ASSERT_TRUE(first->imageView()->image());
    EXPECT_EQ(first->imageView()->image()->name(), "http://static.vela.test/klipp/1_568x320.jpg");
    EXPECT_FALSE(first->spinner()->superview()) << "the spinner went with the picture";
    EXPECT_FALSE(second->imageView()->image()) << "not fetched before it is shown";

    swipeLeft(*screen->scrollView());
    TestEnvironment::runUntilIdle("the second picture");
    ASSERT_TRUE(second->imageView()->image());
    EXPECT_EQ(second->imageView()->image()->name(), "http://static.vela.test/klipp/2_568x320.jpg");

    // Back to the first page: its picture is not fetched again.
    auto before = server->requests().size();
    screen->scrollView()->setCurrentPage(0);
    // setCurrentPage alone reports nothing, so the change is also passed to the flicker's own
    // handler, which is where a fetch could start.
    screen->pageScrollViewDidChangeCurrentPage(*screen->scrollView(), 0);
    TestEnvironment::runUntilIdle();
    EXPECT_EQ(server->requests().size(), before);
}

TEST_F(PageFlickerTest, NoPictureOrABadOneShowsThePlaceholderOfThePageSize) {
    // The tekst address answers with text that is not an image. No document is written for the
    // borte address.
    server.writeDocument(pictureHost, "/klipp/tekst_568x320.jpg", "dette er ikke et bilde");
    server.mapHost(pictureHost);
    auto screen = flicker({clip(1, ""), clip(2, "http://static.vela.test/klipp/borte_122x90.jpg"),
                           clip(3, "http://static.vela.test/klipp/tekst_122x90.jpg")});
    auto none = screen->pages()[0];
    // With an empty address, the placeholder is set at once: no spinner, no connection and no
    // request.
    ASSERT_TRUE(none->imageView()->image()) << "the placeholder at once";
    EXPECT_EQ(none->imageView()->image()->name(), Page::fullscreenPlaceholder);
    EXPECT_FALSE(none->spinner()->isAnimating());
    EXPECT_FALSE(none->isDownloading());
    EXPECT_EQ(URLConnection::connectionsInFlight(), 0) << "no download for a page without a picture";
    TestEnvironment::runUntilIdle();
    EXPECT_TRUE(server->requests().empty());

    for (int index : {1, 2}) {
        auto page = screen->pages()[index];
        // Both the missing picture and the undecodable one end with the full-screen placeholder
        // and a stopped spinner.
        page->downloadImage(screen->items()[index].imageURLString);
        TestEnvironment::runUntilIdle("a bad picture");
        ASSERT_TRUE(page->imageView()->image()) << index;
        EXPECT_EQ(page->imageView()->image()->name(), Page::fullscreenPlaceholder) << index;
        EXPECT_FALSE(page->spinner()->isAnimating()) << index;
    }

    // A page built embedded without a picture gets the embedded placeholder instead.
    auto embedded = Page::pageWithTitle("Klipp", "", "100001", "", "", false);
    ASSERT_TRUE(embedded->imageView()->image());
    EXPECT_EQ(embedded->imageView()->image()->name(), Page::embeddedPlaceholder);
}

TEST_F(PageFlickerTest, PlayingHidesThePlayButtonUntilItsOwnDelegateSaysTenSecondsLater) {
    server.mapHost("resolver.vela.test");
    auto application = std::make_shared<AnswersHeard>();
    Application::sharedApplication()->setDelegate(application);
    auto screen = flicker({clip(1), clip(2)});
    auto played = screen->pages()[0];
    auto other = screen->pages()[1];
    // The other page is tapped at t=0 and the played page at t=5. Each page keeps its button
    // hidden for ten seconds from its own tap, so the other page's button returns at t=10 and the
    // played page's at t=15.
    other->videoPlayIconClicked();
    Clock::advance(5);
    played->videoPlayIconClicked();
    EXPECT_TRUE(played->playButton()->isHidden());
    EXPECT_TRUE(played->videoSpinner()->isAnimating());
    TestEnvironment::runUntilIdle("the resolver");
    auto requests = server->requests();
    // At least one resolver request must carry the played page's progId.
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const newsroom::Request& request) {
        return request.host == "resolver.vela.test" && request.parameter("progId") == "100001";
    })) << "the resolver was asked for the page's programme";
    std::sort(application->progIds.begin(), application->progIds.end());
    EXPECT_EQ(application->progIds, (std::vector<int>{100001, 100002})) << "the application hears the answers";

    Clock::advance(5);  // the other page's ten seconds are up, not this one's
    TestEnvironment::runReadyWork();
    EXPECT_FALSE(other->playButton()->isHidden());
    EXPECT_TRUE(played->playButton()->isHidden());
    EXPECT_TRUE(played->videoSpinner()->isAnimating());

    Clock::advance(5);
    TestEnvironment::runReadyWork();
    EXPECT_FALSE(played->playButton()->isHidden());
    EXPECT_FALSE(played->videoSpinner()->isAnimating());
}

TEST_F(PageFlickerTest, AProgrammeIdThatIsNoNumberIsAskedForAsZero) {
    // Numeric text parses to its number, while text that is not a number, and empty text, give 0.
    EXPECT_EQ(PageFlickerDelegate::programmeNumber("100001"), 100001);
    EXPECT_EQ(PageFlickerDelegate::programmeNumber("abc"), 0);
    EXPECT_EQ(PageFlickerDelegate::programmeNumber(""), 0);
}
