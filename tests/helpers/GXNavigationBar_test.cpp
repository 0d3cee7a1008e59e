/*
 * Checks how GXNavigationBar paints itself from the colour entries in the application plist. The
 * tint is built from 0–255 channel values and an alpha, the plist is read afresh on every drawing,
 * and a background image is drawn and, from system version 5 on, also set as the bar's background.
 * It also checks GXSystemVersion's numeric comparison of version texts.
 */
#include "helpers/GXNavigationBar.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "helpers/GXSystemVersion.h"
#include "platform/foundation/Image.h"

using namespace platform;

namespace {

// Builds the bar colour entries the plist is read for: three channels on a 0–255 scale and an
// alpha as a fraction.
Value applicationColours(int red, int green, int blue, double alpha) {
    return Value{{"navBarRed", red}, {"navBarGreen", green}, {"navBarBlue", blue}, {"navBarAlpha", alpha}};
}

// Marking the bar dirty first makes displayIfNeeded actually run the drawing code.
void draw(NavigationBar& bar) {
    bar.setNeedsDisplay();
    bar.displayIfNeeded();
}

}  // namespace

class GXNavigationBarTest : public ScreenTest {};

TEST_F(GXNavigationBarTest, TintsAtTheConfiguredAlphaAndDrawsTheBackground) {
    TemporaryPackage package(home);
    package.write("velamorvik", applicationColours(0, 51, 102, 0.5));
    GXNavigationBar bar;
    draw(bar);

    ASSERT_TRUE(bar.tintColor());
    // Each channel is divided by 255, so 51 gives 0.2 and 102 gives 0.4, while the alpha of 0.5 is
    // used as given.
    EXPECT_EQ(*bar.tintColor(), Color(0, 0.2, 0.4, 0.5)) << bar.tintColor()->description();
    ASSERT_EQ(bar.drawnImages().size(), 1u);
    EXPECT_EQ(bar.drawnImages()[0].name, "bg_navbar.png");
    // The background image fills the bar's 320 × 44 bounds.
    EXPECT_EQ(bar.drawnImages()[0].rect, Rect(0, 0, 320, 44));
}

TEST_F(GXNavigationBarTest, ReadsTheApplicationPlistOnEveryDrawing) {
    TemporaryPackage package(home);
    package.write("velamorvik", applicationColours(0, 51, 102, 0.5));
    GXNavigationBar bar;
    draw(bar);
    package.write("velamorvik", applicationColours(255, 0, 0, 1));
    // The plist is rewritten between two drawings and the tint follows it, so no colour is kept
    // from the first read.
    draw(bar);
    EXPECT_EQ(*bar.tintColor(), Color(1, 0, 0, 1));
}

TEST_F(GXNavigationBarTest, AnyBarDrawsThisWayThroughTheCustomDrawing) {
    TemporaryPackage package(home);
    package.write("velamorvik", applicationColours(0, 51, 102, 0.25));
    NavigationBar plain;
    // drawRectCustom applies the same tint to a plain NavigationBar, not only to a
    // GXNavigationBar.
    GXNavigationBar::drawRectCustom(plain, plain.bounds());
    EXPECT_EQ(*plain.tintColor(), Color(0, 0.2, 0.4, 0.25));
}

TEST_F(GXNavigationBarTest, TheBackgroundImageIsSetFromSystemFiveOn) {
    struct Case {
        const char* version;
        bool setsBackground;
    };
    for (const Case& c :
         {Case{"4.3", false}, Case{"4.3.5", false}, Case{"5.0", true}, Case{"5.1", true}, Case{"10.0", true}}) {
        Device::currentDevice()->setSystemVersion(c.version);
        GXNavigationBar bar;
        draw(bar);
        auto background = bar.backgroundImageForBarMetrics(BarMetrics::Default);
        EXPECT_EQ(background != nullptr, c.setsBackground) << c.version;
        if (background) {
            EXPECT_EQ(background->name(), "bg_navbar.png");
        }
        // Setting the background asks for one more drawing, which changes
        // nothing and asks for no other: no endless redrawing.
        draw(bar);
        EXPECT_FALSE(bar.needsDisplay()) << c.version;
    }
}

TEST(GXSystemVersionTest, ComparesVersionTextsNumerically) {
    struct Case {
        const char* left;
        const char* right;
        int order;
    };
    for (const Case& c : {Case{"5.0", "5.0", 0}, Case{"5.1", "5.0", 1}, Case{"4.3", "5.0", -1}, Case{"10.0", "5.0", 1},
                          Case{"4.10", "4.9", 1}, Case{"5.0.1", "5.0", 1}, Case{"5", "5.0", -1}, Case{"05.0", "5.0", 0},
                          Case{"", "5.0", -1}}) {
        int order = GXSystemVersion::compareVersions(c.left, c.right);
        // Only the sign of the result is checked, so any positive value counts as 1: "5" sorts
        // before "5.0", a leading zero makes no difference, and an empty text sorts before any
        // version.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.left << " against " << c.right;
    }
}
