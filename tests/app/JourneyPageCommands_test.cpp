/*
 * Drives the segment, link and dump commands against an article page. The fixture serves four
 * small story pages from a local newsroom and shows three of them in an ArticleViewController,
 * inside a navigation controller and a window. Single parsed command lines go to an interpreter
 * that writes into output. The tests read the web view's address after each command and check the
 * message of each command that cannot be done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Classes/blog/ArticleViewController.h"
#include "Classes/feeds/Story.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Each page's only link, "Neste sak", points at the next number, so page 1 leads to page 2.
std::string storyPage(int number) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sak " + std::to_string(number) +
           "</title></head><body><p><a href=\"http://m.vela.test/blogg/sak-" + std::to_string(number + 1) +
           ".html\">Neste sak</a></p></body></html>";
}

// The link carries ?wf=iphoneApp, which every expected address keeps.
Value story(int number) {
    return Value{{"link", "http://m.vela.test/blogg/sak-" + std::to_string(number) + ".html?wf=iphoneApp"},
                 {"guid", std::to_string(number)},
                 {"title", "Sak " + std::to_string(number)}};
}

class JourneyPageCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setLanguage("en");
        // Pages 0 to 3 are served, one past the three stories shown, so sak-2's link to sak-3 also
        // has a page.
        for (int number = 0; number < 4; ++number) {
            server->setDocument("m.vela.test", "/blogg/sak-" + std::to_string(number) + ".html", storyPage(number),
                                "text/html; charset=utf-8");
        }
    }
    void TearDown() override {
        // The window, which holds the navigation controller and through it page, is released
        // first, then page. The run loop then runs queued work before the next test.
        window.reset();
        page.reset();
        RunLoop::main().runUntilIdle(30);
    }

    void showArticle() {
        Value stories = Value::array({story(0), story(1), story(2)});
        page = std::make_shared<ArticleViewController>(
            stories[0]["link"].string(), ArticleItems::articlesWithStories(Story::listOf(stories), nullptr, ""), 0,
            "Sak 0", "", "", Value(0), "Blogg", Value{{"moduleTitle", "Blog"}}, "");
        window = std::make_shared<Window>(Screen::mainScreen()->bounds());
        window->setRootViewController(std::make_shared<NavigationController>(page));
        window->makeKeyAndVisible();
        JourneyInterpreter::settle();
    }

    JourneyInterpreter::Outcome perform(const std::string& line) {
        return interpreter.perform(JourneyCommand::parse(line));
    }

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment{1'335'866'400};  // after the newsroom: it ends while the newsroom is there
    std::ostringstream output;
    // Declared after output because members are built in declaration order and the interpreter is
    // given output when it is built.
    JourneyInterpreter interpreter{output};
    std::shared_ptr<Window> window;
    std::shared_ptr<ArticleViewController> page;
};

}  // namespace

TEST_F(JourneyPageCommandsTest, SegmentAndLinkActOnTheArticleOnScreen) {
    showArticle();
    ASSERT_EQ(page->articleView()->URL(), "http://m.vela.test/blogg/sak-0.html?wf=iphoneApp");

    // Segment 1 moves the article view from sak-0 to the second story, sak-1.
    EXPECT_TRUE(perform("segment 1").done);
    EXPECT_EQ(page->articleView()->URL(), "http://m.vela.test/blogg/sak-1.html?wf=iphoneApp");

    // The link is found by its text on the page now shown, sak-1, and leads to sak-2.
    EXPECT_TRUE(perform("link Neste sak").done);
    EXPECT_EQ(page->articleView()->URL(), "http://m.vela.test/blogg/sak-2.html?wf=iphoneApp");

    EXPECT_TRUE(perform("dump").done);
    // dump prints the web view with the page's title and its address.
    EXPECT_NE(output.str().find("web view \"Sak 2\" http://m.vela.test/blogg/sak-2.html?wf=iphoneApp"),
              std::string::npos)
        << output.str();
}

TEST_F(JourneyPageCommandsTest, WhatCannotBeTappedIsSaid) {
    struct Case {
        std::string line;
        std::string message;
    };
    showArticle();
    // With the first story shown, each line is refused and the interpreter says why. A segment
    // number past the two segments, a word instead of a number, a link text the page lacks and a
    // missing text each have their own message.
    for (const Case& c : {Case{"segment 0", "segment 0 is disabled"},
                          Case{"segment 2", "the segmented control on screen has 2 segments"},
                          Case{"segment next", "give the segment's number, counting from 0 (segment 1)"},
                          Case{"link Forrige sak", "the page on screen has no link \"Forrige sak\""},
                          Case{"link", "tap which link? (link TEXT or link ADDRESS)"}}) {
        auto outcome = perform(c.line);
        EXPECT_FALSE(outcome.done) << c.line;
        EXPECT_EQ(outcome.message, c.message) << c.line;
    }
    // Releasing the window takes the article off screen, so both commands now find nothing to act
    // on.
    window.reset();
    EXPECT_EQ(perform("segment 1").message, "there is no segmented control on screen");
    EXPECT_EQ(perform("link Neste sak").message, "there is no web page on screen");
}
