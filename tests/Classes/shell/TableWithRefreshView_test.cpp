/*
 * Checks the pull-to-refresh header view: where its labels, arrow, spinner and bottom line sit
 * relative to the frame's bottom edge, its colours, fonts and image, the status text each state
 * shows in English and Norwegian, the arrow's flip flag and the last-updated label's wording. Each
 * test builds its own view from a frame and reads the parts back through the view's accessors. The
 * bottom line is read only after layoutIfNeeded, while the other parts are read straight after
 * construction.
 */
#include "screens/TableWithRefreshView.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

class TableWithRefreshViewTest : public ShellTest {};

// Every part is offset from the height h rather than from the top, so a taller header keeps its
// contents at the bottom. For example, h = 100 puts the status label's top at 100 - 48 = 52 and
// the arrow's at 100 - 65 = 35, while h = 65 puts the arrow at y 0.
TEST_F(TableWithRefreshViewTest, PartsArePlacedFromTheBottomEdge) {
    for (double h : {65.0, 100.0, 480.0}) {
        // The frame starts at y = -h, as a header placed above the content, yet the expected child
        // frames depend only on h and not on that offset.
        TableWithRefreshView view(Rect(0, -h, 320, h));
        EXPECT_EQ(view.lastUpdatedLabel()->frame(), Rect(0, h - 30, 320, 20)) << h;
        EXPECT_EQ(view.statusLabel()->frame(), Rect(0, h - 48, 320, 20)) << h;
        EXPECT_EQ(view.arrowImage()->frame(), Rect(25, h - 65, 30, 55)) << h;
        EXPECT_EQ(view.activityView()->frame(), Rect(25, h - 38, 20, 20)) << h;
        // The bottom line is compared only after a layout pass, unlike the parts above, which are
        // checked right after construction.
        view.layoutIfNeeded();
        EXPECT_EQ(view.bottomLine()->frame(), Rect(0, h - 1, 320, 1)) << h;
    }
}

TEST_F(TableWithRefreshViewTest, LooksAsAHeaderShould) {
    TableWithRefreshView view(Rect(0, 0, 320, 100));
    EXPECT_EQ(view.backgroundColor(), Color::clearColor());
    // Both labels share one style, so any change to it must be made to both of them or this loop
    // fails.
    for (const auto& label : {view.lastUpdatedLabel(), view.statusLabel()}) {
        EXPECT_EQ(label->textColor(), Color(0.51, 0.51, 0.51, 1));
        EXPECT_EQ(label->shadowColor(), Color(0.9, 0.9, 0.9, 1));
        EXPECT_EQ(label->shadowOffset(), (Size{0, 1}));
        EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
        EXPECT_EQ(label->backgroundColor(), Color::clearColor());
        EXPECT_TRUE(label->isOpaque());
    }
    EXPECT_EQ(view.lastUpdatedLabel()->font(), Font::systemFontOfSize(14));
    EXPECT_EQ(view.statusLabel()->font(), Font::boldSystemFontOfSize(13));
    ASSERT_TRUE(view.arrowImage()->image());
    EXPECT_EQ(view.arrowImage()->image()->name(), "blueArrow.png");
    EXPECT_EQ(view.arrowImage()->contentMode(), ContentMode::ScaleAspectFit);
    EXPECT_EQ(view.activityView()->activityIndicatorViewStyle(), ActivityIndicatorView::Style::Gray);
    EXPECT_TRUE(view.activityView()->isHidden());
    EXPECT_EQ(view.bottomLine()->backgroundColor(), Color(0.51, 0.51, 0.51, 1));

    // Resizing and laying out again moves the one-point line to 150 - 1 = 149, so the line follows
    // the frame rather than keeping the height it had at construction.
    view.setFrame(Rect(0, 0, 320, 150));
    view.layoutIfNeeded();
    EXPECT_EQ(view.bottomLine()->frame(), Rect(0, 149, 320, 1)) << "the line follows the bottom edge";
}

// The language is set before the view is built, so the initial pull text is already in that
// language. Statuses 0 and 3 both give the release text.
TEST_F(TableWithRefreshViewTest, StatesShowTheirLocalisedTexts) {
    for (const char* language : {"en", "nb"}) {
        Localization::setLanguage(language);
        bool english = std::string(language) == "en";
        TableWithRefreshView view(Rect(0, 0, 320, 65));
        EXPECT_EQ(view.statusLabel()->text(), english ? "Pull down to refresh..." : "Dra ned for å oppdatere...");
        view.setStatus(0);
        EXPECT_EQ(view.statusLabel()->text(), english ? "Release to refresh..." : "Slipp for å oppdatere...");
        view.setStatus(3);
        EXPECT_EQ(view.statusLabel()->text(), english ? "Release to refresh..." : "Slipp for å oppdatere...");

        // Switching the spinner on replaces the status text and hides the arrow. Switching it off
        // stops and hides the spinner and shows the arrow again.
        view.toggleActivityView(true);
        EXPECT_EQ(view.statusLabel()->text(), english ? "Loading..." : "Laster...");
        EXPECT_TRUE(view.activityView()->isAnimating());
        EXPECT_TRUE(view.arrowImage()->isHidden());
        view.toggleActivityView(false);
        EXPECT_FALSE(view.activityView()->isAnimating());
        EXPECT_TRUE(view.activityView()->isHidden());
        EXPECT_FALSE(view.arrowImage()->isHidden());
    }
}

// The date text uses a "Last Refreshed: " prefix, while the no-date text uses "Last Updated:
// Never". Clearing the date with nullopt brings the no-date text back.
TEST_F(TableWithRefreshViewTest, FlippingTogglesAndTheDateIsWrittenInTheUsersLocale) {
    TableWithRefreshView view(Rect(0, 0, 320, 65));
    EXPECT_FALSE(view.isFlipped());
    view.flipImageAnimated(true);
    EXPECT_TRUE(view.isFlipped());
    view.flipImageAnimated(false);
    EXPECT_FALSE(view.isFlipped());

    EXPECT_EQ(view.lastUpdatedLabel()->text(), "Last Updated: Never");
    // The expected text is built by a formatter with the same short date and time styles, so the
    // check holds in any locale the test runs under.
    Date refreshed(1'335'866'400);
    view.setLastUpdatedDate(refreshed);
    EXPECT_EQ(view.lastUpdatedDate(), refreshed);
    DateFormatter usersWay;
    usersWay.setDateStyle(DateFormatter::Style::Short);
    usersWay.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(view.lastUpdatedLabel()->text(), "Last Refreshed: " + usersWay.stringFromDate(refreshed));
    view.setLastUpdatedDate(std::nullopt);
    EXPECT_FALSE(view.lastUpdatedDate());
    EXPECT_EQ(view.lastUpdatedLabel()->text(), "Last Updated: Never");
}
