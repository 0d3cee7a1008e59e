/*
 * Tests how the scroll view drags, springs back, pages, animates and ignores touches by recording
 * what its delegate hears. Recorder logs each delegate phase and every vertical offset it is told
 * about, but folds a run of scroll callbacks into one "did scroll" event. Before each test the
 * fixture puts a 320 by 367 point scroll view, with 1000 points of content height, into a visible
 * window and makes a fresh Recorder its delegate.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
class Recorder : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("will begin dragging"); }
    void scrollViewDidScroll(ScrollView& view) override {
        // Only the first of consecutive scroll callbacks is logged as an event, so the event list
        // shows phases while offsets still keeps every step.
        if (events.empty() || events.back() != "did scroll") {
            events.push_back("did scroll");
        }
        offsets.push_back(view.contentOffset().y);
    }
    void scrollViewDidEndDragging(ScrollView& view, bool decelerate) override {
        events.push_back(std::string("did end dragging") + (decelerate ? " decelerating" : ""));
        // Released at 65 or more points above the top, a 60-point top inset is set before the view
        // settles, so a 70-point pull settles at -60 instead of 0.
        if (holdHeader && view.contentOffset().y <= -65) {
            view.setContentInset(EdgeInsets{60, 0, 0, 0});
        }
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("will begin decelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("did end decelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("did end scrolling animation"); }
    std::vector<std::string> events;
    std::vector<double> offsets;
    bool holdHeader = false;
};
}  // namespace

class ScrollViewTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        scroll = std::make_shared<ScrollView>(Rect(0, 64, 320, 367));
        scroll->setContentSize(Size{320, 1000});
        window->addSubview(scroll);
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ScrollViewTest, PulledPastTheTopItSpringsBackAfterLettingGo) {
    ASSERT_TRUE(Interaction::dragDown(scroll, 80));
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"will begin dragging", "did scroll", "did end dragging decelerating",
                                        "will begin decelerating", "did scroll", "did end decelerating"}));
    // The first step is already -10, so an 80-point pull is delivered in several scroll callbacks
    // rather than one.
    EXPECT_EQ(recorder->offsets.front(), -10) << "the content follows the finger in steps";
    // The entry before the last is where the finger let go; the final entry comes from the
    // spring-back.
    EXPECT_EQ(recorder->offsets[recorder->offsets.size() - 2], -80);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, TheFingerStopsExactlyWhereTold) {
    // Amounts like 0.3 and 123.7 check that the last step lands on the exact amount rather than on
    // a step boundary.
    for (double points : {65.0, 64.0, 0.3, 123.7}) {
        // The offset and the log are reset each round, so the entry before last belongs to this
        // drag alone.
        scroll->setContentOffset(Point{0, 0});
        recorder->offsets.clear();
        Interaction::dragDown(scroll, points);
        ASSERT_GE(recorder->offsets.size(), 2u);
        EXPECT_EQ(recorder->offsets[recorder->offsets.size() - 2], -points);
    }
}

TEST_F(ScrollViewTest, LetGoInsideTheContentItStays) {
    // 100 points stays within the 633 points the content can scroll (1000 - 367), so nothing
    // decelerates.
    Interaction::dragUp(scroll, 100);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will begin dragging", "did scroll", "did end dragging"}));
    EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, AnInsetSetWhenLettingGoKeepsTheHeaderInView) {
    recorder->holdHeader = true;
    Interaction::dragDown(scroll, 70);
    EXPECT_EQ(scroll->contentOffset().y, -60);
}

TEST_F(ScrollViewTest, PagingSettlesOnTheNearestPage) {
    scroll->setContentSize(Size{3 * 320, 367});
    scroll->setPagingEnabled(true);
    // From 0 a 200-point drag ends past half a page (160), so it settles on page 320; the next
    // 100-point drag reaches only 420 and falls back to 320.
    Interaction::drag(scroll, -200, 0);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    Interaction::drag(scroll, -100, 0);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    // A 1000-point drag overshoots the content, and the offset is held to the last page start, 960
    // - 320 = 640.
    Interaction::drag(scroll, -1000, 0);
    EXPECT_EQ(scroll->contentOffset().x, 640) << "never past the last page";
}

TEST_F(ScrollViewTest, AnimatedScrollingEndsAtTheNextTurn) {
    // An animated change leaves the offset at 0 until the run loop settles.
    scroll->setContentOffset(Point{0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    Interaction::settle();
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"did scroll", "did end scrolling animation"}));
}

TEST_F(ScrollViewTest, ADisabledScrollViewIgnoresTheFinger) {
    scroll->setScrollEnabled(false);
    // With scrolling off the drag reports failure and no delegate phase is sent.
    EXPECT_FALSE(Interaction::dragDown(scroll, 80));
    EXPECT_TRUE(recorder->events.empty());
}
