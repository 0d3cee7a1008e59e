// The cover flow: which cover scrolling selects and how the others turn away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/video/CFView.h"
#include "Classes/video/CovertFlowViewController.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Each cover is a 2×2 picture of 16 bytes, four per pixel, all the same value, so only the number
// of covers matters.
std::vector<std::shared_ptr<Image>> covers(int count) {
    std::vector<std::shared_ptr<Image>> pictures;
    for (int index = 0; index < count; ++index) {
        pictures.push_back(std::make_shared<Image>(2, 2, std::vector<std::uint8_t>(16, 90)));
    }
    return pictures;
}

}  // namespace

// Each test gets its own home, server and environment, built in declaration order and torn down in
// reverse.
class CoverFlowTest : public ::testing::Test {
protected:
    TemporaryHome home;
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    TestEnvironment environment;
};

TEST_F(CoverFlowTest, ScrollingSelectsTheNearestCoverAndTurnsTheOthersAway) {
    auto flow = CFView::withFrame(Rect(0, 0, 620, 320), covers(5));
    // For five covers the content is 320 wide plus 30 for each of the four after the first, 440 in
    // all, and 300 high.
    EXPECT_EQ(flow->contentSize().width, 320 + 4 * 30);
    EXPECT_EQ(flow->contentSize().height, 300);
    EXPECT_FALSE(flow->bounces());
    EXPECT_FALSE(flow->scrollsToTop());

    struct Case {
        double offset;
        int selected;
    };
    // The nearest cover is the offset over 30, rounded: 44 gives 1.47 and cover 1, 46 gives 1.53
    // and cover 2, 61 gives 2.03 and cover 2. 1000 lies past the end and still selects the last
    // cover, 4.
    for (auto [offset, selected] : std::vector<Case>{{0, 0}, {44, 1}, {46, 2}, {61, 2}, {1000, 4}}) {
        flow->setContentOffset(Point{offset, 0});
        EXPECT_EQ(flow->getSelectedCover(), selected) << offset;
    }
    flow->setSelectedCover(2);
    // Selecting cover 2 scrolls to 2 × 30 = 60.
    EXPECT_EQ(flow->contentOffset().x, 60);
    std::vector<double> angles;
    std::vector<double> depths;
    for (const auto& transform : flow->coverTransforms()) {
        angles.push_back(transform.angle);
        depths.push_back(transform.depth);
        EXPECT_EQ(transform.perspective, -0.006);
    }
    // Covers left of the selected one turn by 0.39 and those to the right by -0.39, while the
    // selected one faces forward. Depth drops by 2 per step away, so the end covers sit at -4.
    EXPECT_EQ(angles, (std::vector<double>{0.39, 0.39, 0, -0.39, -0.39}));
    EXPECT_EQ(depths, (std::vector<double>{-4, -2, 0, -2, -4}));
    EXPECT_EQ(flow->scrollLayer()->subviews().back().get(), static_cast<View*>(flow->coverLayers()[2].get()))
        << "the selected cover lies on top";
}

// Only the first of the two addresses has a document, a 3×3 PNG, so one cover arrives. The flow
// then fills a 620 by 320 frame with cover 0 selected.
TEST_F(CoverFlowTest, TheScreenShowsTheCoversThatCameStartingOnTheFirst) {
    auto png = Image(3, 3, std::vector<std::uint8_t>(36, 10)).PNGRepresentation();
    server.writeDocument("static.vela.test", "/omslag/1.png", std::string(png.begin(), png.end()));
    auto screen = std::make_shared<CovertFlowViewController>();
    screen->addCovers({"http://static.vela.test/omslag/1.png", "http://static.vela.test/omslag/borte.png"});
    TestEnvironment::runUntilIdle("the covers");
    ASSERT_EQ(screen->covers().size(), 1u) << "an address without a picture adds no cover";
    screen->view();
    ASSERT_TRUE(screen->coverFlow());
    EXPECT_EQ(screen->coverFlow()->frame(), Rect(0, 0, 160 + 460, 320));
    EXPECT_EQ(screen->coverFlow()->getSelectedCover(), 0);
}
