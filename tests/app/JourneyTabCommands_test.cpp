/*
 * Tests the customize, move-tab and done commands by running whole journeys through
 * ProgramJourneyTest's run and reading its output and errors. tabBarShown picks the last tab bar
 * line a dump printed. withoutSelection strips the brackets around the selected tab, so orders
 * compare whatever tab is selected. Moves made while customising must last across home.restart,
 * and refused commands must leave the order as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProgramJourneyTest.h"
#include "platform/foundation/Localization.h"

using namespace platform;

namespace {

class JourneyTabCommandsTest : public ProgramJourneyTest {
protected:
    void TearDown() override {
        ProgramJourneyTest::TearDown();
        // Brings back the language from the environment, since one test sets Norwegian for the
        // whole process.
        Localization::useLanguageFromEnvironment();
    }

    std::string tabBarShown() const {
        std::string shown = output.str();
        // The last tab bar line wins, so a journey with several dumps is judged by its final
        // screen. With no tab bar line the whole output is returned, so a failed comparison shows
        // it.
        std::size_t bar = shown.rfind("tab bar: ");
        // On a last line with no newline, find gives npos and substr stops at the end of the text.
        return bar == std::string::npos ? shown : shown.substr(bar, shown.find('\n', bar) - bar);
    }
    static std::string withoutSelection(std::string bar) {
        std::erase(bar, '[');
        std::erase(bar, ']');
        return bar;
    }
};

}  // namespace

TEST_F(JourneyTabCommandsTest, AMovedTabKeepsItsPlaceAfterARelaunch) {
    ASSERT_EQ(run("customize; dump"), 0) << errors.str();
    // rfind from position 0 returning 0 means the output starts with this text.
    EXPECT_EQ(output.str().rfind("navigation bar \"Configure\"\n  right \"Done\"\n", 0), 0u) << output.str();
    EXPECT_NE(output.str().find("image tab_article.png\nlabel \"News\"\n"), std::string::npos) << output.str();
    EXPECT_NE(output.str().find("image tab_blog.png\nlabel \"Blog\"\n"), std::string::npos)
        << "each tab shows its tab bar icon above its title: " << output.str();

    // About moves to position 0, then Blog moves in front of it, giving Blog, About, News, Video
    // in the bar while More stays selected.
    ASSERT_EQ(run("customize; move-tab About 0; move-tab Blog 0; done; dump"), 0) << errors.str();
    EXPECT_EQ(tabBarShown(), "tab bar: Blog | About | News | Video | [More]");

    // The next run comes after home.restart, so the order must come back from what was stored.
    home.restart();
    ASSERT_EQ(run("dump"), 0) << errors.str();
    EXPECT_EQ(withoutSelection(tabBarShown()), "tab bar: Blog | About | News | Video | More")
        << "the new order is read back at launch";
    ASSERT_EQ(run("tab More; dump"), 0) << errors.str();
    // Programs, pushed out of the bar by the two moves, is now a row under More.
    EXPECT_NE(output.str().find("row \"Programs\""), std::string::npos) << "a tab moved out of the bar is listed";
}

TEST_F(JourneyTabCommandsTest, LeavingTheSheetWithoutMovingKeepsTheOrder) {
    ASSERT_EQ(run("tab About; customize; done; dump"), 0) << errors.str();
    // About is reached through More, and done with no move leaves the bar in its first order.
    EXPECT_EQ(tabBarShown(), "tab bar: News | Video | Programs | Live | [More]");
    EXPECT_EQ(output.str().rfind("navigation bar \"More\"\n", 0), 0u) << "customising starts from the More list";
}

TEST_F(JourneyTabCommandsTest, InNorwegianTheSheetIsReachedAndLeftTheSameWay) {
    Localization::setLanguage("nb");
    ASSERT_EQ(run("customize; move-tab Blogg 0; done; tab Mer; dump"), 0) << errors.str();
    EXPECT_EQ(output.str().rfind("navigation bar \"Mer\"\n", 0), 0u) << output.str();
    EXPECT_NE(output.str().find("\n  right \"Rediger\"\n"), std::string::npos) << output.str();
    // Only the first 24 characters are compared, which hold the label and the first two titles.
    EXPECT_EQ(withoutSelection(tabBarShown()).substr(0, 24), "tab bar: Blogg | Nyheter");
}

TEST_F(JourneyTabCommandsTest, WhatCannotBeMovedIsSaid) {
    // Each journey stops at the refused command with exit code 1 and this one line on errors.
    // Positions count from 0 over 11 tabs, so 11 is one past the last.
    const std::pair<std::string, std::string> cases[] = {
        {"move-tab Blog 1", "vela-morvik: move-tab Blog 1: the tabs are not being customised (customize first)\n"},
        {"done", "vela-morvik: done: the tabs are not being customised\n"},
        {"customize; customize", "vela-morvik: customize: the tabs are being customised already\n"},
        {"customize; move-tab Blog",
         "vela-morvik: move-tab Blog: give the tab's title and its new position, counting "
         "from 0 (move-tab Blog 1)\n"},
        {"customize; move-tab Blog -1",
         "vela-morvik: move-tab Blog -1: give the tab's title and its new position, "
         "counting from 0 (move-tab Blog 1)\n"},
        {"customize; move-tab Blog 11", "vela-morvik: move-tab Blog 11: there are 11 tabs; the last position is 10\n"},
        {"customize; move-tab Nowhere 1",
         "vela-morvik: move-tab Nowhere 1: no tab is called \"Nowhere\" (the tabs: News, Video, "
         "Programs, Live, Blog, "
         "Tip us, Weather, More Apps, Feedback, Push-notifications, About)\n"},
    };
    for (const auto& [journey, message] : cases) {
        EXPECT_EQ(run(journey), 1) << journey;
        EXPECT_EQ(errors.str(), message) << journey;
    }
    EXPECT_EQ(run("dump"), 0);
    // Every move above was refused, so the default order remains.
    EXPECT_EQ(withoutSelection(tabBarShown()), "tab bar: News | Video | Programs | Live | More") << "nothing was moved";
}
