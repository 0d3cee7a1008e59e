/*
 * Checks that GXLocalize replaces the visible texts of controls with their translations in the
 * "nb" language set before each test. Buttons, labels, text views, segmented controls and a tab
 * bar controller are each localized and then read back. A text with no translation is expected to
 * stay as written.
 */
#include "helpers/GXLocalize.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

using namespace platform;

class GXLocalizeTest : public ScreenTest {
protected:
    // The language is switched after the base set-up, so every test below looks up the "nb"
    // translations.
    void SetUp() override {
        ScreenTest::SetUp();
        Localization::setLanguage("nb");
    }
};

TEST_F(GXLocalizeTest, ControlsShowTheirTextsTranslated) {
    Button button;
    button.setTitle("Cancel", ControlState::Normal);
    button.setTitle("Done", ControlState::Highlighted);
    // Only the title for the normal state is translated; the highlighted title is left as it was
    // set.
    GXLocalize(button);
    EXPECT_EQ(button.titleForState(ControlState::Normal), "Avbryt");
    EXPECT_EQ(button.titleForState(ControlState::Highlighted), "Done") << "only the normal title";

    Label label;
    label.setText("Categories");
    GXLocalize(label);
    EXPECT_EQ(label.text(), "Kategorier");

    TextView textView;
    textView.setText("Error loading content");
    GXLocalize(textView);
    EXPECT_EQ(textView.text(), "Feil ved lasting av innhold");

    SegmentedControl segments({"News", "Weather", "Fotball"});
    GXLocalize(segments);
    EXPECT_EQ(segments.titleForSegmentAtIndex(0), "Nyheter");
    EXPECT_EQ(segments.titleForSegmentAtIndex(1), "Været");
    EXPECT_EQ(segments.titleForSegmentAtIndex(2), "Fotball") << "a text without translation stays";
}

TEST_F(GXLocalizeTest, EveryTabIsTranslatedIncludingThoseUnderMore) {
    auto tabs = std::make_shared<TabBarController>();
    std::vector<std::shared_ptr<ViewController>> screens;
    // Six tabs are more than the bar shows, so the fifth slot becomes the "Mer" entry and the last
    // two tabs sit under it.
    for (const char* title : {"News", "Video", "Programs", "Live", "Blog", "About"}) {
        auto screen = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        screen->setTabBarItem(std::make_shared<TabBarItem>(title, nullptr, 0));
        screens.push_back(screen);
    }
    tabs->setViewControllers(screens);
    auto window = std::make_shared<Window>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();

    // Localizing the controller is expected to reach every tab item, including the two reachable
    // only under "Mer", which the checks on screens 4 and 5 confirm.
    GXLocalize(*tabs);
    // Settling lets the tab bar redraw before its on-screen text is described.
    Interaction::settle();
    EXPECT_NE(ScreenText::describe().find("tab bar: [Nyheter] | Video | Programmer | Direkte | Mer\n"),
              std::string::npos)
        << ScreenText::describe();
    EXPECT_EQ(screens[4]->tabBarItem()->title(), "Blogg");
    EXPECT_EQ(screens[5]->tabBarItem()->title(), "Om");
}
