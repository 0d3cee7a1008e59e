#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "newsroom/src/AnalyticsCollector.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shareModule/ShareViewControllerDelegate.h"
#include "shareModule/ShareViewController.h"
#include "shareModule/TwitterIOS5Delegate.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"
#include "tracker/GANTracker.h"

// An article page as the sharer sees it: it owns the toolbar and may tweet
// through the platform's composer.
class ArticleScreen : public platform::ViewController, public ShareViewControllerDelegate, public TwitterIOS5Delegate {
public:
    void goBack() override { calls.push_back("goBack"); }
    void goForward() override { calls.push_back("goForward"); }
    void twitterIOS5() override { calls.push_back("twitterIOS5"); }
    std::vector<std::string> calls;
};

// Sharing is tried in a small application of its own: a window whose tab bar
// holds three tabs ("Nyheter", "Video", "Tips"), an article pushed on the
// first, on a system before 5.0 (the application's own Twitter composer), in
// English, against the newsroom's Twitter and Facebook stand-ins, with a
// tracker that sends only when told.
class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Localization::setLanguage("en");
        platform::Device::currentDevice()->setSystemVersion("4.3");
        GANTracker::sharedTracker()->startTrackerWithAccountID("UA-SHARE-1", 0, {});

        tabs = std::make_shared<platform::TabBarController>();
        for (const char* title : {"Nyheter", "Video", "Tips"}) {
            auto root = std::make_shared<platform::ViewController>();
            root->setTitle(title);
            auto navigation = std::make_shared<platform::NavigationController>(root);
            navigation->setTitle(title);
            navigation->setTabBarItem(std::make_shared<platform::TabBarItem>(title, nullptr, 0));
            navigations.push_back(navigation);
        }
        tabs->setViewControllers({navigations.begin(), navigations.end()});
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen()->bounds());
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        article = std::make_shared<ArticleScreen>();
        article->setTitle("Artikkel");
        navigations[0]->pushViewController(article, false);
        settle();

        share = ShareViewController::sharedShareViewController();
        share->setParentVC(article);
        share->setDelegate(article);
    }
    void TearDown() override {
        settle();
        share.reset();
        GANTracker::sharedTracker()->stopTracker();
        article.reset();
        navigations.clear();
        tabs.reset();
        window.reset();
    }
    static void settle() { TestEnvironment::runUntilIdle("sharing"); }

    // An article with a 20-character short link.
    void shareArticle(const std::string& title = "Ferja er innstilt") {
        share->setValuesForSharing(title, " Ferja mellom Morvik og Holm går ikke i dag.\n", "http://vela.link/a/1",
                                   "http://static.vela.test/nyheter/bilder/1001.jpg", 1001, "Innenriks", "Nyheter");
    }

    // "title: message [button]" of the alert on top, or empty.
    static std::string alertLine() {
        auto alerts = platform::PresentedAlerts::all();
        if (alerts.empty()) {
            return "";
        }
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(alerts.back());
        return alert ? alert->title() + ": " + alert->message() + " [" + alert->buttonTitleAtIndex(0) + "]" : "";
    }

    std::vector<std::string> dispatchedPageviews() {
        GANTracker::sharedTracker()->dispatch();
        settle();
        return server.services().analytics->pageviewPaths();
    }

    static platform::Value stored(const std::string& key) {
        return platform::UserDefaults::standardUserDefaults()->objectForKey(key);
    }

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::TabBarController> tabs;
    std::vector<std::shared_ptr<platform::NavigationController>> navigations;
    std::shared_ptr<ArticleScreen> article;
    std::shared_ptr<ShareViewController> share;
};
