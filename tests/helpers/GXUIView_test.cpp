#include "helpers/GXUIView.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "helpers/GXDefines.h"
#include "helpers/GXUIScrollView.h"

using namespace platform;

namespace {

Value headerDefines(bool showHeader, int headerHeight) {
    return Value{{"header", Value{{"showHeader", showHeader}, {"headerHeight", headerHeight}}},
                 {"frame", Value{{"width", 320}, {"height", 367}}}};
}

struct FrameCase {
    const char* name;
    bool showHeader;
    int headerHeight;
    GXHeaderFrame::Kind kind;
    Rect expected;
};

const FrameCase frameCases[] = {
    {"full, header off", false, 30, GXHeaderFrame::Kind::MainFrameFull, Rect(0, 0, 320, 367)},
    {"full, header on", true, 30, GXHeaderFrame::Kind::MainFrameFull, Rect(0, 0, 320, 337)},
    {"below menu, header off", false, 30, GXHeaderFrame::Kind::MainFrameBelowSegmentedMenu, Rect(0, 40, 320, 327)},
    {"below menu, header on", true, 30, GXHeaderFrame::Kind::MainFrameBelowSegmentedMenu, Rect(0, 40, 320, 297)},
    {"menu, header on", true, 30, GXHeaderFrame::Kind::SegmentedMenuFrame, Rect(0, 0, 320, 40)},
};

}  // namespace

class GXUIViewTest : public ScreenTest {};

TEST_F(GXUIViewTest, FramesLeaveRoomForTheHeaderOnlyWhenItShows) {
    TemporaryPackage package(home);
    for (const auto& c : frameCases) {
        package.write("defines", headerDefines(c.showHeader, c.headerHeight));
        GXDefines::sharedGXDefines()->reloadDefinesForTesting();
        EXPECT_EQ(GXUIView(c.kind).frame(), c.expected) << c.name;
        EXPECT_EQ(GXUIScrollView(c.kind).frame(), c.expected) << c.name << " (scroll view)";
    }
    package.write("defines", headerDefines(false, 30));
    GXDefines::sharedGXDefines()->reloadDefinesForTesting();
    EXPECT_EQ(GXUIView::withMainFrameFull()->frame().height(), 367);
    EXPECT_EQ(GXUIScrollView::withMainFrameBelowSegmentedMenu()->frame(), Rect(0, 40, 320, 327));
    EXPECT_EQ(GXUIView::withSegmentedMenuFrame()->frame(), Rect(0, 0, 320, 40));
}

TEST_F(GXUIViewTest, WithoutDefinesThereIsNoHeader) {
    TemporaryPackage package(home);  // holds no defines.plist
    EXPECT_TRUE(GXDefines::sharedGXDefines()->getDefines().isNone());
    EXPECT_EQ(GXUIView::withMainFrameFull()->frame(), Rect(0, 0, 320, 367));
    EXPECT_EQ(GXUIView(Rect(5, 6, 7, 8)).getHeaderHeight(), 0);
}

TEST_F(GXUIViewTest, DefinesAreFetchedWhenFirstNeeded) {
    TemporaryPackage package(home);
    package.write("defines", headerDefines(false, 30));
    GXDefines::sharedGXDefines()->reloadDefinesForTesting();
    GXUIView view(Rect(0, 0, 100, 100));
    GXUIScrollView scrollView(Rect(0, 0, 100, 100));
    EXPECT_EQ(view.frame(), Rect(0, 0, 100, 100));

    package.write("defines", headerDefines(true, 44));
    GXDefines::sharedGXDefines()->reloadDefinesForTesting();
    EXPECT_EQ(view.getHeaderHeight(), 44) << "not read before it was needed";
    EXPECT_EQ(scrollView.getHeaderHeight(), 44);

    package.write("defines", headerDefines(true, 10));
    GXDefines::sharedGXDefines()->reloadDefinesForTesting();
    EXPECT_EQ(view.getHeaderHeight(), 44) << "kept once read";
}

TEST(GXDefinesTest, TheSharedHolderIsOneAndReadsThePackagesDefines) {
    auto defines = GXDefines::sharedGXDefines();
    EXPECT_EQ(defines, GXDefines::sharedGXDefines());
    Value read = defines->getDefines();
    EXPECT_TRUE(read["useCache"].flag());
    EXPECT_EQ(read["frame"]["width"].integer(), 320);
    EXPECT_EQ(read["frame"]["height"].integer(), 367);
    EXPECT_TRUE(read["header"].has("showHeader"));
}
