/*
 * Tests the sharing screen's toolbars and its share buttons, using a fixture that supplies the
 * sharing object, the article owner and its navigation parents. Toolbar contents are compared as
 * lists of item display titles, so spacers and image buttons are checked by their title strings.
 * Taps go through the interaction helper, which reports whether a tap reached an enabled item.
 * Alerts are read back from the list of presented alerts. The button test needs no fixture: a
 * local parent records which share operation each selector name reaches.
 */
#include <gtest/gtest.h>

#include "ShareFixture.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "shareModule/ShareButton.h"

using namespace platform;

namespace {

// Collects each item's display title in toolbar order. A flexible spacer shows as "flexible space"
// and an image-only item as "image:" plus its image name, as the expectations below compare.
std::vector<std::string> titlesOf(const Toolbar& toolbar) {
    std::vector<std::string> titles;
    for (const auto& item : toolbar.items()) {
        titles.push_back(item->displayTitle());
    }
    return titles;
}

// Parent that records, in order, the name of each share operation called on it.
struct ShareButtonHolder : ShareButtonParent {
    void shareOnFacebook() override { calls.push_back("facebook"); }
    void shareOnTwitter() override { calls.push_back("twitter"); }
    void shareOnMail() override { calls.push_back("mail"); }
    std::vector<std::string> calls;
};

}  // namespace

class ShareToolbarTest : public ShareTest {};

TEST_F(ShareToolbarTest, TheThreeToolbarsHoldTheirItemsInTheSharingTint) {
    auto plain = share->getToolbar();
    EXPECT_EQ(titlesOf(*plain), (std::vector<std::string>{"flexible space", "flexible space", "Action",
                                                          "flexible space", "flexible space"}));
    // The tint's components are given as byte values scaled into the 0 to 1 range.
    EXPECT_EQ(plain->tintColor(), Color(0, 51 / 255.0, 102 / 255.0, 1));
    EXPECT_EQ(plain->barStyle(), BarStyle::Default);

    auto paging = share->getToolbarWithPageNavigation();
    EXPECT_EQ(titlesOf(*paging), (std::vector<std::string>{"image:toolbar_previous.png", "flexible space", "Action",
                                                           "flexible space", "image:toolbar_next.png"}));
    EXPECT_EQ(paging->frame(), Rect(0, 372, 320, 44));
    // Building the paging toolbar also stores it as the current toolbar that toolbar() returns.
    EXPECT_EQ(share->toolbar(), paging);

    auto withoutSharing = share->getToolbarWithPageNavigationWithoutSharing();
    EXPECT_EQ(titlesOf(*withoutSharing),
              (std::vector<std::string>{"image:toolbar_previous.png", "flexible space", "image:toolbar_next.png"}));

    // The frame is worked out at each call from the main screen height. With the height set to
    // 568, y becomes 460 instead of 372, while width and height stay 320 by 44.
    Screen::mainScreen()->setHeight(568);
    EXPECT_EQ(share->getToolbarWithPageNavigation()->frame(), Rect(0, 460, 320, 44));
}

TEST_F(ShareToolbarTest, PreviousAndNextFollowTheOwnersHistory) {
    auto toolbar = share->getToolbarWithPageNavigation();
    // The toolbar is placed in the article's view, as on screen, before its buttons are tapped.
    article->view()->addSubview(toolbar);
    // The first flag enables the previous button and the second enables the next button. Tapping a
    // disabled button returns false and sends nothing to the owner.
    share->updateToolbarWithCanGoBack(true, false);
    EXPECT_TRUE(share->leftButton()->isEnabled());
    EXPECT_FALSE(share->rightButton()->isEnabled());
    EXPECT_TRUE(Interaction::tapBarButtonItem(share->leftButton()));
    EXPECT_FALSE(Interaction::tapBarButtonItem(share->rightButton()));
    share->updateToolbarWithCanGoBack(false, true);
    EXPECT_TRUE(Interaction::tapBarButtonItem(share->rightButton()));
    // Only the two enabled taps reach the owner, in the order they were made.
    EXPECT_EQ(article->calls, (std::vector<std::string>{"goBack", "goForward"}));
}

TEST_F(ShareToolbarTest, TheShareButtonOffersTheChannelsOverTheTabs) {
    shareArticle();
    auto toolbar = share->getToolbarWithPageNavigation();
    article->view()->addSubview(toolbar);
    // The chooser is an untitled action sheet with the channels in a fixed order and Cancel last.
    // It is shown over the tab controller's view rather than the toolbar's.
    ASSERT_TRUE(Interaction::tapBarButtonItem(share->shareButton()));
    auto alerts = PresentedAlerts::all();
    ASSERT_EQ(alerts.size(), 1u);
    auto sheet = std::dynamic_pointer_cast<ActionSheet>(alerts[0]);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "");
    EXPECT_EQ(sheet->actionSheetStyle(), ActionSheet::Style::BlackTranslucent);
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"Twitter", "Facebook", "E-mail", "Cancel"}));
    EXPECT_EQ(sheet->shownInView(), tabs->view()) << "the sharing screen's grandparent";
    ASSERT_TRUE(Interaction::pressAlertButton("Cancel"));
    EXPECT_FALSE(navigations[0]->presentedViewController());
    // Cancelling leaves nothing presented and records no parent for a later presentation.
    EXPECT_FALSE(share->tempParentViewController()) << "cancelling chooses no presenter";

    // Titles are looked up at each share, so switching the language before share(nullptr) changes
    // the mail and cancel titles while the service names stay the same.
    Localization::setLanguage("nb");
    share->share(nullptr);
    auto norwegian = std::dynamic_pointer_cast<ActionSheet>(PresentedAlerts::all().back());
    EXPECT_EQ(norwegian->buttonTitles(), (std::vector<std::string>{"Twitter", "Facebook", "E-post", "Avbryt"}));
    ASSERT_TRUE(Interaction::pressAlertButton("E-post"));
    // Choosing mail records the first navigation controller as the presenting parent and puts the
    // mail composer on it.
    EXPECT_EQ(share->tempParentViewController(), navigations[0]);
    EXPECT_TRUE(std::dynamic_pointer_cast<MailComposeViewController>(navigations[0]->presentedViewController()));
    // The language setting is global, so it is set back to English for later tests.
    Localization::setLanguage("en");
}

TEST_F(ShareToolbarTest, ValuesAreTrimmedAndOnlyVideosAreSharedAsVideos) {
    // Every text value is trimmed of spaces, tabs and newlines at both ends.
    share->setValuesForSharing("  Storm i nord\n", "\tVinden tok taket ", " http://vela.link/v/7\n",
                               " http://static.vela.test/v.jpg ", 7, " Vær ", "Video");
    EXPECT_EQ(share->subject(), "Storm i nord");
    EXPECT_EQ(share->content(), "Vinden tok taket");
    EXPECT_EQ(share->shortURL(), "http://vela.link/v/7");
    EXPECT_EQ(share->imagePath(), "http://static.vela.test/v.jpg");
    EXPECT_EQ(share->category(), "Vær");
    EXPECT_TRUE(share->fromVideo());
    // Only the exact type "Video" marks a video share. The lowercase spelling and the other types
    // each clear the flag set by the previous call.
    for (const char* type : {"Program", "Nyheter", "video"}) {
        share->setValuesForSharing("x", "y", "", "", 1, "", type);
        EXPECT_FALSE(share->fromVideo()) << type;
    }
}

// Each case builds a fresh button with the given selector name and taps it once. The name must
// match one of the three exactly, case included, and any other name calls nothing.
TEST(ShareButtonTest, EachSelectorNameCallsItsShareOperation) {
    auto holder = std::make_shared<ShareButtonHolder>();
    struct Case {
        const char* selector;
        std::vector<std::string> calls;
    } cases[] = {{"ShareOnFacebook", {"facebook"}},
                 {"ShareOnTwitter", {"twitter"}},
                 {"ShareOnMail", {"mail"}},
                 {"ShareOnMyspace", {}},
                 {"shareOnMail", {}}};
    for (const auto& c : cases) {
        holder->calls.clear();
        auto button = std::make_shared<ShareButton>(Rect(0, 0, 90, 30), "Facebook", "btn_share_facebook.png",
                                                    c.selector, holder);
        button->tapped();
        EXPECT_EQ(holder->calls, c.calls) << c.selector;
    }
    auto button = std::make_shared<ShareButton>(Rect(105, 0, 90, 30), "Twitter", "btn_share_twitter.png",
                                                "ShareOnTwitter", holder);
    // The caption starts at x 30 relative to the button, whatever the button's own origin, here
    // 105.
    EXPECT_EQ(button->caption()->frame(), Rect(30, 0, 120, 30));
    EXPECT_EQ(button->caption()->text(), "Twitter");
    EXPECT_TRUE(button->caption()->font().isBold());
    EXPECT_EQ(button->caption()->font().pointSize(), 12);
    EXPECT_EQ(button->caption()->textColor(), Color::blackColor());
    EXPECT_EQ(button->backgroundColor(), Color::clearColor());
    EXPECT_EQ(button->currentBackgroundImage()->name(), "btn_share_twitter.png");

    // Dropping the test's reference to the holder before tapping checks that a tap with its parent
    // gone calls nothing and does not fail.
    holder.reset();
    button->tapped();  // a parent that has gone hears nothing
}
