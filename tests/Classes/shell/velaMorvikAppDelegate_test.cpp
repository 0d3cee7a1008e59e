/*
 * Drives the launched application delegate end to end, using a recording server, a clock that can
 * be advanced and a home directory that can be restarted. The areas covered are building the tabs
 * and restoring their order from tabBarOrder, remote and local notifications choosing a tab and
 * opening an article or asking for a programme, the half-hour absence rule that resets News,
 * analytics and push registration requests, the weather and feedback tabs, saving a customised tab
 * order, and what activeTab holds after quitting. storeValue before launch seeds the defaults, and
 * settle lets queued loads and requests finish before screens or requests are read.
 */
#include "Classes/shell/velaMorvikAppDelegate.h"

#include <gtest/gtest.h>

#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/news/WebArticleViewController.h"
#include "Classes/services/WeatherViewController.h"
#include "Classes/shell/CustomTabBarController.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "Classes/programs/OnDemandRootViewController.h"
#include "LaunchedApplication.h"
#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/PushSubscriptionService.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/TabBarItem.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Home.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "screens/ChangeNotSavedAlert.h"
#include "shareModule/ShareViewController.h"

using namespace platform;

namespace {

// The eleven tab identifiers in their default order. The first four fill the bar and the other
// seven are listed under More.
const std::vector<std::string> defaultOrder = {"articleNavigationController",  "videoNavigationController",
                                               "onDemandNavigationController", "Live",
                                               "blogNavigationController",     "tipUs",
                                               "weatherNavigationController",  "moreAppsNavigationController",
                                               "feedbackViewController",       "push",
                                               "aboutNavigationController"};
// The stream address the live programme is expected to resolve to.
const std::string liveStream = "http://stream.vela.test/live/vela-nyheter.m3u8";

// Builds the array value in the form tabBarOrder is stored.
Value orderValue(const std::vector<std::string>& identifiers) {
    Value value = Value::array();
    for (const auto& identifier : identifiers) {
        value.append(identifier);
    }
    return value;
}

// Turns a stored array back into strings, for comparing it with an expected order.
std::vector<std::string> strings(const Value& array) {
    std::vector<std::string> result;
    for (const auto& entry : array.arrayRef()) {
        result.push_back(entry.string());
    }
    return result;
}

// Wraps a payload under the remote-notification launch option key, as a launch from a notification
// would pass it.
Value launchedFromNotification(const Value& payload) {
    return Value{{velaMorvikAppDelegate::launchOptionsRemoteNotificationKey, payload}};
}

}  // namespace

class AppDelegateTest : public LaunchedApplicationTest {
protected:
    // The address of the article screen on top of the News tab; empty when the front page is on top.
    std::string newsArticleOnTop() const {
        // The article screen may not be in a navigation stack yet, and any screen on top that is
        // not an article screen counts as no article.
        auto navigation = app->webArticleViewController()->navigationController();
        auto article = navigation ? std::dynamic_pointer_cast<WebArticleViewController>(navigation->topViewController())
                                  : nullptr;
        return article ? article->startURL() : std::string();
    }
    std::string newsPage() const { return app->webArticleViewController()->theWebView()->URL(); }
    // The News tab shows a category's page instead of the front page.
    void chooseNewsCategory() {
        app->webArticleViewController()->loadCategoryForRow(1);
        settle();
        ASSERT_NE(newsPage(), newsFrontPage);
    }
    static constexpr const char* newsFrontPage = "http://m.vela.test/nyheter?wf=iphoneApp";
};

TEST_F(AppDelegateTest, FirstLaunchShowsFourTabsAndListsTheOthersUnderMore) {
    launch();
    EXPECT_EQ(screen(),
              "navigation bar \"News\"\n"
              "  left image:velamorvik_navlogo.png\n"
              "  title view label\n"
              "  right \"weather 10°C (weather3.png)\"\n"
              "button \"Headlines\"\n"
              "button \"Innenriks\"\n"
              "button \"Utenriks\"\n"
              "button \"Sport\"\n"
              "web view \"Vela Nyheter\" http://m.vela.test/nyheter?wf=iphoneApp\n"
              "  text \"Siste nytt\"\n"
              "  text \"Flere tar bussen til Morvik\"\n"
              "  text \"Ferja til Kvalsund innstilt i sterk vind\"\n"
              "tab bar: [News] | Video | Programs | Live | More\n");
    EXPECT_EQ(tabIdentifiers(), defaultOrder);
    EXPECT_EQ(moreListRows(), (std::vector<std::string>{"Blog", "Tip us", "Weather", "More Apps", "Feedback",
                                                        "Push-notifications", "About"}));
    // Only a changed order is written, so a first launch leaves the key absent.
    EXPECT_TRUE(storedValue("tabBarOrder").isNone()) << "the default order is not stored";
    EXPECT_EQ(Application::sharedApplication()->registeredRemoteNotificationTypes(),
              Application::RemoteNotificationTypeBadge | Application::RemoteNotificationTypeAlert);
}

TEST_F(AppDelegateTest, TabsCarryTheApplicationsTintExceptPushNotifications) {
    launch();
    // The bar tint is 0, 51 and 102 out of 255, and the window background shares it.
    Color tint(0, 51 / 255.0, 102 / 255.0);
    for (const auto& tab : app->navigationControllersInDefaultOrder()) {
        const auto& barTint = tab->navigationBar()->tintColor();
        if (tab->title() == "push") {
            EXPECT_FALSE(barTint.has_value());
        } else {
            ASSERT_TRUE(barTint.has_value()) << tab->title();
            EXPECT_EQ(*barTint, tint) << tab->title();
        }
        ASSERT_TRUE(tab->tabBarItem()->image()) << tab->title() << " has its icon";
    }
    EXPECT_EQ(app->window()->backgroundColor(), tint);
    auto moreBar = app->tabBarController()->moreNavigationController()->navigationBar();
    // The More list's bar carries tag 2 as well as the tint.
    EXPECT_EQ(moreBar->tag(), 2);
    EXPECT_EQ(moreBar->tintColor(), tint);
    EXPECT_EQ(app->headerView()->frame().size, (Size{100, 25}));
    EXPECT_EQ(app->headerView()->tag(), 123);
    EXPECT_EQ(app->webArticleViewController()->headerView(), app->headerView());
    EXPECT_EQ(app->webArticleViewController()->rootURL(), "http://m.vela.test/nyheter?wf=iphoneApp");
}

TEST_F(AppDelegateTest, TabTitlesFollowTheLanguage) {
    Localization::setLanguage("nb");
    launch();
    EXPECT_EQ(tabBarLine(), "tab bar: [Nyheter] | Video | Programmer | Direkte | Mer") << "the platform's own text too";
    EXPECT_EQ(moreListRows(), (std::vector<std::string>{"Blogg", "Tips oss", "Været", "Flere apper", "Tilbakemelding",
                                                        "Pushvarsler", "Om"}));
}

TEST_F(AppDelegateTest, SavedOrderIsRestoredAndTabsMissingFromItAreAppendedAndSaved) {
    // The unknown identifier and the second Blog are skipped, and push is the one tab missing from
    // the saved order.
    std::vector<std::string> saved = {"blogNavigationController", "statsNavigationController", "Live",
                                      "articleNavigationController", "blogNavigationController"};
    for (const auto& identifier : defaultOrder) {
        if (identifier != "push" && identifier != "blogNavigationController" && identifier != "Live" &&
            identifier != "articleNavigationController") {
            saved.push_back(identifier);
        }
    }
    storeValue("tabBarOrder", orderValue(saved));
    launch();

    std::vector<std::string> expected = {"blogNavigationController",
                                         "Live",
                                         "articleNavigationController",
                                         "videoNavigationController",
                                         "onDemandNavigationController",
                                         "tipUs",
                                         "weatherNavigationController",
                                         "moreAppsNavigationController",
                                         "feedbackViewController",
                                         "aboutNavigationController",
                                         "push"};
    // The expected order keeps the saved one without its duplicates and unknown entries, then
    // appends push. The bar shows its first four entries: Blog, Live, News and Video.
    EXPECT_EQ(tabIdentifiers(), expected) << "unknown names skipped, each tab once, the new tab at the end";
    EXPECT_EQ(strings(storedValue("tabBarOrder")), expected);
    EXPECT_EQ(tabBarLine(), "tab bar: Blog | Live | [News] | Video | More");
}

TEST_F(AppDelegateTest, ACompleteSavedOrderIsLeftAsItWas) {
    // The saved order is the full default order reversed plus one unknown name. Since no tab is
    // missing, nothing is appended and the stored array stays as it was, unknown name included.
    std::vector<std::string> saved(defaultOrder.rbegin(), defaultOrder.rend());
    saved.push_back("statsNavigationController");
    storeValue("tabBarOrder", orderValue(saved));
    launch();
    EXPECT_EQ(tabBarLine(), "tab bar: About | Push-notifications | Feedback | More Apps | [More]");
    EXPECT_EQ(strings(storedValue("tabBarOrder")), saved) << "nothing was appended, so nothing is saved";
    // News lands under More in this order, yet it is still the tab selected at launch.
    EXPECT_EQ(selectedTabIdentifier(), "articleNavigationController") << "News opens even under More";
}

// The d codes v, nkl and b pick their tabs, while an unknown code or a payload with no d at all
// opens News.
TEST_F(AppDelegateTest, ALaunchFromANotificationOpensItsTab) {
    struct Case {
        Value payload;
        std::string tab;
    } cases[] = {
        {Value{{"d", "v"}}, "videoNavigationController"},
        {Value{{"d", "nkl"}}, "Live"},
        {Value{{"d", "b"}}, "blogNavigationController"},
        {Value{{"d", "xyz"}}, "articleNavigationController"},
        {Value{{"aps", Value{{"alert", "Nyhet"}}}}, "articleNavigationController"},
    };
    for (const auto& c : cases) {
        launch(launchedFromNotification(c.payload));
        EXPECT_EQ(selectedTabIdentifier(), c.tab) << c.payload.description();
        terminate();
    }
}

// A notification that arrives while the application is active neither switches the tab nor opens
// the article it names.
TEST_F(AppDelegateTest, ANotificationWhileActiveChangesNothing) {
    launch();
    Interaction::receivePushNotification(Value{{"d", "v"}, {"artikkelid", 12345}});
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "articleNavigationController");
    EXPECT_EQ(newsArticleOnTop(), "");
    EXPECT_FALSE(app->isHibernating());
}

// Each case starts from a fresh launch. An article number, either a number or a string of digits,
// opens that article's address over News. A progid asks the resolver for that programme whatever
// tab is selected. A url opens only when it is a well-formed http address. Anything else,
// including a non-numeric or negative article number or a string with an embedded zero byte, opens
// nothing.
TEST_F(AppDelegateTest, ANotificationOpenedFromOutsideSelectsItsTabAndOpensWhatItNames) {
    struct Case {
        Value payload;
        std::string tab;
        std::string newsArticle;
        std::vector<std::string> programmesAsked;  // of the stream resolver, besides the live channel
    } cases[] = {
        {Value{{"d", "v"}, {"artikkelid", 12345}},
         "videoNavigationController",
         "http://m.vela.test/a/12345?wf=iphoneApp",
         {}},
        {Value{{"d", "a"}, {"artikkelid", "777"}, {"progid", 5}},
         "articleNavigationController",
         "http://m.vela.test/a/777?wf=iphoneApp",
         {}},
        {Value{{"d", "s"}, {"progid", 200001}}, "onDemandNavigationController", "", {"progId=200001"}},
        {Value{{"d", "s"}, {"progid", "200002"}}, "onDemandNavigationController", "", {"progId=200002"}},
        // Asked for at once wherever the reader lands, the Programs tab never shown.
        {Value{{"progid", 200012}}, "articleNavigationController", "", {"progId=200012"}},
        {Value{{"d", "v"}, {"progid", "200013"}}, "videoNavigationController", "", {"progId=200013"}},
        {Value{{"artikkelid", ""}, {"progid", ""}, {"url", "http://m.vela.test/sport/"}},
         "articleNavigationController",
         "http://m.vela.test/sport/",
         {}},
        {Value{{"d", "b"}, {"url", ""}}, "blogNavigationController", "", {}},
        // What is no web address or no article number opens nothing.
        {Value{{"d", "b"}, {"url", "file:///etc/passwd"}}, "blogNavigationController", "", {}},
        {Value{{"url", "javascript:alert(1)"}}, "articleNavigationController", "", {}},
        {Value{{"url", "velasport://kamp/1"}}, "articleNavigationController", "", {}},
        {Value{{"url", "   "}}, "articleNavigationController", "", {}},
        {Value{{"url", "http:///sti"}}, "articleNavigationController", "", {}},
        {Value{{"url", "http://m.vela.test/a b"}}, "articleNavigationController", "", {}},
        {Value{{"d", "v"}, {"artikkelid", std::string("777\0/../x", 9)}}, "videoNavigationController", "", {}},
        {Value{{"artikkelid", "12a"}}, "articleNavigationController", "", {}},
        {Value{{"artikkelid", -5}}, "articleNavigationController", "", {}},
        {Value{{"artikkelid", "x"}, {"progid", 200003}}, "articleNavigationController", "", {"progId=200003"}},
    };
    for (const auto& c : cases) {
        launch();
        // Only the requests sent after launch belong to this notification, so the count is taken
        // beforehand.
        std::size_t askedBefore = server->requestsFor("resolver.vela.test", "/resolve").size();
        openNotification(c.payload);
        EXPECT_EQ(selectedTabIdentifier(), c.tab) << c.payload.description();
        EXPECT_EQ(newsArticleOnTop(), c.newsArticle) << c.payload.description();
        settle();
        std::vector<std::string> asked;
        auto requests = server->requestsFor("resolver.vela.test", "/resolve");
        for (std::size_t index = askedBefore; index < requests.size(); ++index) {
            // progId 82018 is the live channel's request, made at launch, so it is left out of the
            // programmes a case asked for.
            if (requests[index].query != "progId=82018") {
                asked.push_back(requests[index].query);
            }
        }
        EXPECT_EQ(asked, c.programmesAsked) << c.payload.description();
        terminate();
    }
}

// A local notification received while inactive is handled from its userInfo, the same way a remote
// payload is.
TEST_F(AppDelegateTest, ALocalNotificationActsOnItsUserInformation) {
    launch();
    auto application = Application::sharedApplication();
    application->resignActive();
    application->receiveLocalNotification(Value{{"userInfo", Value{{"d", "v"}, {"artikkelid", 9}}}});
    application->becomeActive();
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "videoNavigationController");
    EXPECT_EQ(newsArticleOnTop(), "http://m.vela.test/a/9?wf=iphoneApp");
}

// The threshold is half an hour, 1800 seconds. After 1799 seconds away the Video tab and the
// chosen category stay. After 1801 seconds News is selected again and shows its front page.
TEST_F(AppDelegateTest, AfterMoreThanHalfAnHourAwayTheRefreshedNewsPageShows) {
    launch();
    chooseNewsCategory();
    std::string category = newsPage();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    Interaction::sendToBackground(1799);
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "videoNavigationController");
    EXPECT_EQ(newsPage(), category);

    Interaction::sendToBackground(1801);
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "articleNavigationController");
    EXPECT_EQ(newsPage(), newsFrontPage);
    EXPECT_EQ(tabBarLine(), "tab bar: [News] | Video | Programs | Live | More");
}

// The reader comes back to the start page itself, not to the article they
// had open half an hour before; an article left open for less stays.
TEST_F(AppDelegateTest, AnArticleOpenBeforeHalfAnHourAwayGivesWayToTheNewsStartPage) {
    // After more than half an hour the article screen is removed from the News stack, leaving the
    // front page on top.
    launch();
    const std::string article = "http://m.vela.test/a/9?wf=iphoneApp";
    app->webArticleViewController()->goToArticleId("9");
    settle();
    ASSERT_EQ(newsArticleOnTop(), article);
    Interaction::sendToBackground(1799);
    settle();
    EXPECT_EQ(newsArticleOnTop(), article);

    Interaction::sendToBackground(1801);
    settle();
    EXPECT_EQ(newsArticleOnTop(), "");
    EXPECT_EQ(selectedTabIdentifier(), "articleNavigationController");
    EXPECT_EQ(newsPage(), newsFrontPage);
}

// Becoming active reloads the News pages that were there when the
// application went away, once; the launch's own becoming active, and a page
// opened from a notification while away, load nothing twice.
TEST_F(AppDelegateTest, NewsPagesAreFetchedOnceAtLaunchAndReloadedOnceOnEachReturn) {
    // GETs of the mobile site whose path holds `part`.
    auto gets = [this](const std::string& part) {
        int count = 0;
        for (const auto& request : server->requests()) {
            count += request.method == "GET" && request.host == "m.vela.test" &&
                     request.path.find(part) != std::string::npos;
        }
        return count;
    };
    // The count goes 1 at launch, 2 after a resign and become-active cycle, and 3 after 60 seconds
    // in the background. A short absence reloads the page but does not reset it.
    launch();
    EXPECT_EQ(gets("/nyheter"), 1) << "the launch";

    auto application = Application::sharedApplication();
    application->resignActive();
    application->becomeActive();
    settle();
    EXPECT_EQ(gets("/nyheter"), 2) << "a return";
    Interaction::sendToBackground(60);
    settle();
    EXPECT_EQ(gets("/nyheter"), 3) << "another return";

    // An article opened from a notification while away is loaded once when it opens. It is loaded
    // a second time only on the next return.
    openNotification(Value{{"d", "a"}, {"artikkelid", 124101}});
    EXPECT_EQ(newsArticleOnTop(), "http://m.vela.test/a/124101?wf=iphoneApp");
    // The article's address leads on to its page: one load, one GET of the page.
    EXPECT_EQ(gets("-124101.html"), 1) << "the article opened while away";

    application->resignActive();
    application->becomeActive();
    settle();
    EXPECT_EQ(gets("-124101.html"), 2) << "the article, there while away";
}

TEST_F(AppDelegateTest, GoingAwayRecordsWhenAndALaunchForgetsIt) {
    // Entering the background stores the current time under appWentIntoBackgroundDate, and a
    // launch removes it.
    launch();
    Application::sharedApplication()->enterBackground();
    EXPECT_TRUE(app->isHibernating());
    EXPECT_EQ(storedValue("appWentIntoBackgroundDate"), Value(Date(startTime)));
    relaunch();
    EXPECT_TRUE(storedValue("appWentIntoBackgroundDate").isNone());
    chooseNewsCategory();
    std::string category = newsPage();
    // A resign with no trip to the background stores no date, so even 4000 seconds later the
    // category page stays.
    Clock::advance(4000);
    Application::sharedApplication()->resignActive();
    Application::sharedApplication()->becomeActive();
    settle();
    EXPECT_EQ(newsPage(), category) << "a short interruption is no absence";
}

// activeTab is set to 7 before quitting. News, Video, Blog and About overwrite it with their
// default indices 0, 1, 4 and 10, while Programs, Live, Weather and Tip us leave the 7 in place.
TEST_F(AppDelegateTest, QuittingRemembersTheTabUnlessItIsOneNotToReopen) {
    struct Case {
        std::string tab;
        bool underMore;
        Value activeTabAfterwards;
    } cases[] = {
        {"News", false, 0},   {"Video", false, 1}, {"Programs", false, 7}, {"Live", false, 7},
        {"Weather", true, 7}, {"Tip us", true, 7}, {"Blog", true, 4},      {"About", true, 10},
    };
    for (const auto& c : cases) {
        launch();
        if (c.underMore) {
            ASSERT_TRUE(Interaction::selectTab("More"));
            ASSERT_TRUE(Interaction::selectMoreRow(c.tab)) << c.tab;
        } else {
            ASSERT_TRUE(Interaction::selectTab(c.tab)) << c.tab;
        }
        storeValue("activeTab", 7);
        terminate();
        home.restart();
        EXPECT_EQ(storedValue("activeTab"), c.activeTabAfterwards) << c.tab;
    }
}

// Quitting with the More list on screen writes no tab, so the 2 stored before stays.
TEST_F(AppDelegateTest, QuittingOnTheMoreListKeepsTheStoredTab) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("More"));
    storeValue("activeTab", 2);
    terminate();
    home.restart();
    EXPECT_EQ(storedValue("activeTab"), Value(2));
}

// Advancing by the dispatch period lets the tracker send. Each launch reports the splash page and
// then the News front page, but only the first launch reports the single First_launch event.
TEST_F(AppDelegateTest, TheFirstLaunchIsReportedOnceAndEveryLaunchReportsTheSplashPage) {
    launch();
    EXPECT_TRUE(storedValue("hasBeenRun").flag());
    relaunch();
    Clock::advance(velaMorvikAppDelegate::trackerDispatchPeriod);
    settle();

    auto& collector = *server.services().analytics;
    // Each launch also shows the News front page, loaded once.
    const std::string front = "/webview/m.vela.test/nyheter?wf=iphoneApp";
    EXPECT_EQ(collector.pageviewPaths(), (std::vector<std::string>{"/splash", front, "/splash", front}));
    auto events = collector.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].category, "Applikasjon");
    EXPECT_EQ(events[0].action, "First_launch");
    EXPECT_EQ(events[0].label, "");
    EXPECT_EQ(events[0].value, -1);
    EXPECT_EQ(events[0].account, "UA-VELA-0001");
}

// A stored web storage path that still exists is kept. A path that is gone is removed from the
// defaults and logged as deleted, and the existing directory is never deleted.
TEST_F(AppDelegateTest, StaleWebStoragePreferencesAreRemovedAtLaunch) {
    std::string existing = home.path() + "/LocalStorage";
    ASSERT_TRUE(FileManager::createDirectory(existing));
    storeValue("WebKitLocalStorageDatabasePathPreferenceKey", existing);
    storeValue("WebDatabaseDirectory", home.path() + "/Databases-gone");
    LogCapture log;
    launch();
    EXPECT_EQ(storedValue("WebKitLocalStorageDatabasePathPreferenceKey"), Value(existing));
    EXPECT_TRUE(storedValue("WebDatabaseDirectory").isNone());
    EXPECT_TRUE(log.contains("deleting " + home.path() + "/Databases-gone"));
    EXPECT_EQ(log.count("deleting " + existing), 0);
}

// The live programme 82018 is resolved exactly once at launch. The player is presented only when
// the application opens on the Live tab, here through a notification with the code nkl.
TEST_F(AppDelegateTest, TheLiveChannelIsResolvedAtLaunchForTheLiveScreen) {
    launch();
    EXPECT_EQ(app->view3()->streamUrl(), liveStream);
    EXPECT_FALSE(app->view3()->presentedViewController()) << "it plays only when the Live tab shows";
    auto requests = server->requestsFor("resolver.vela.test", "/resolve");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameter("progId"), "82018");

    relaunch(launchedFromNotification(Value{{"d", "nkl"}}));
    auto player = std::dynamic_pointer_cast<MoviePlayerViewController>(app->view3()->presentedViewController());
    ASSERT_TRUE(player) << screen();
    EXPECT_EQ(player->moviePlayer()->contentURL(), liveStream);
}

// The token bytes are sent as lowercase hex, a1b2c3d4. One createsub request is sent per product
// the push store holds for the application, and isRegisteredForPush is set. After a relaunch the
// same token brings no listappsub or createsub request.
TEST_F(AppDelegateTest, TheDeviceTokenRegistersTheDeviceForEveryProductOnce) {
    launch();
    Application::sharedApplication()->deliverDeviceToken({0xa1, 0xb2, 0xc3, 0xd4});
    settle();

    auto& push = *server.services().push;
    auto requests = server->requestsFor("push.vela.test", "/MobileMessaging-war/ipsubscription");
    ASSERT_FALSE(requests.empty());
    int subscribed = 0;
    for (const auto& request : requests) {
        if (request.parameter("type") == "createsub" || request.parameter("type") == "addnotification") {
            EXPECT_EQ(request.parameter("deviceid"), "a1b2c3d4");
        }
        subscribed += request.parameter("type") == "createsub";
    }
    EXPECT_EQ(subscribed, static_cast<int>(push.store().products("test.vela.morvik").size()));
    EXPECT_FALSE(push.store().deviceProducts("test.vela.morvik", "a1b2c3d4").empty());
    EXPECT_TRUE(storedValue("isRegisteredForPush").flag());

    relaunch();
    server->clearRequests();
    Application::sharedApplication()->deliverDeviceToken({0xa1, 0xb2, 0xc3, 0xd4});
    settle();
    for (const auto& request : server->requestsFor("push.vela.test", "/MobileMessaging-war/ipsubscription")) {
        EXPECT_NE(request.parameter("type"), "listappsub") << "a later launch does not register again";
        EXPECT_NE(request.parameter("type"), "createsub");
    }
}

// Choosing News again, whether from another tab or while it is already on screen, returns it to
// the front page.
TEST_F(AppDelegateTest, ChoosingNewsAgainReturnsItToItsStartPage) {
    launch();
    chooseNewsCategory();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    EXPECT_EQ(app->currentViewController()->title(), "Video");
    ASSERT_TRUE(Interaction::selectTab("News"));
    settle();
    EXPECT_EQ(newsPage(), newsFrontPage);
    chooseNewsCategory();
    ASSERT_TRUE(Interaction::selectTab("News"));
    settle();
    EXPECT_EQ(newsPage(), newsFrontPage);
    EXPECT_EQ(app->currentViewController(), app->webArticleViewController());
}

// However the tab is chosen, from the tab bar or from the More list, it
// shows its start page again; only the weather reading opens it elsewhere,
// and a page opened from there leads back to what the reading opened.
TEST_F(AppDelegateTest, TheWeatherTabShowsTheStartPageWhenChosenAndTheForecastPageFromTheHeader) {
    const std::string startPage = "http://weather.vela.test/mobil/?wf=iphoneApp";
    const std::string forecastPage = "http://wap.vela.test/vaer";
    // Swapping places 0 and 6 puts Weather first, so the first case reaches it from the bar
    // instead of from the More list.
    std::vector<std::string> weatherFirst = defaultOrder;
    std::swap(weatherFirst[0], weatherFirst[6]);
    const struct {
        const char* name;
        std::vector<std::string> order;
        bool underMore;
        const char* elsewhere;  // another tab in the bar
    } cases[] = {
        {"in the tab bar", weatherFirst, false, "Video"},
        {"under More", defaultOrder, true, "News"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (app) {
            terminate();
        }
        storeValue("tabBarOrder", orderValue(c.order));
        launch();
        auto weather = app->weatherViewController();

        // The header opens the forecast page in the weather tab. A page opened from there goes
        // back to the forecast, not to the start page.
        app->weatherClickedFromHeaderViewWithURLString(forecastPage);
        settle();
        EXPECT_EQ(selectedTabIdentifier(), "weatherNavigationController");
        EXPECT_EQ(weather->webView()->URL(), forecastPage);
        ASSERT_TRUE(weather->webView()->tapLink("Bergen"));
        settle();
        ASSERT_TRUE(Interaction::tapBackButton());
        settle();
        EXPECT_EQ(weather->webView()->URL(), forecastPage) << "back from a page opened from it";

        ASSERT_TRUE(Interaction::selectTab(c.elsewhere));
        if (c.underMore) {
            ASSERT_TRUE(Interaction::selectTab(platformString("More")));
            ASSERT_TRUE(Interaction::selectMoreRow("Weather"));
        } else {
            ASSERT_TRUE(Interaction::selectTab("Weather"));
        }
        settle();
        EXPECT_EQ(selectedTabIdentifier(), "weatherNavigationController");
        EXPECT_EQ(weather->webView()->URL(), startPage) << screen();
    }
}

// The Feedback row presents a mail composer over the tab bar controller. Its body is ten empty
// lines followed by the signature.
TEST_F(AppDelegateTest, ChoosingFeedbackOpensTheFeedbackEmail) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("More"));
    ASSERT_TRUE(Interaction::selectMoreRow("Feedback"));
    auto share = ShareViewController::sharedShareViewController();
    EXPECT_TRUE(share->modalEmail());
    EXPECT_EQ(share->parentVC(), app->tabBarController());
    EXPECT_EQ(app->currentViewController(), share);
    auto composer = std::dynamic_pointer_cast<MailComposeViewController>(
        app->tabBarController()->presentedViewController());
    ASSERT_TRUE(composer) << screen();
    auto message = composer->message();
    EXPECT_EQ(message.subject, "Tilbakemelding Vela Morvik");
    EXPECT_EQ(message.toRecipients, std::vector<std::string>{"morvik@vela.test"});
    EXPECT_EQ(message.body, std::string(10, '\n') + "Sent from Vela Morvik");
}

// Video is moved from place 1 to place 3, giving News, Programs, Live, Video and so on. The stored
// activeTab follows Video from 1 to 3, and the More stack is back to its list alone.
TEST_F(AppDelegateTest, RearrangingTheTabsIsSavedWithTheActiveTabsNewPlace) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("More"));
    ASSERT_TRUE(Interaction::selectMoreRow("About"));
    ASSERT_TRUE(Interaction::tapBackButton());
    storeValue("activeTab", 1);  // Video
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Edit"));
    auto tabs = app->tabBarController();
    EXPECT_EQ(app->activeTabTitle(), "videoNavigationController");
    EXPECT_EQ(tabs->customizingNavigationBar()->barStyle(), BarStyle::Black);
    ASSERT_TRUE(tabs->moveViewController(1, 3));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Done"));

    std::vector<std::string> expected = defaultOrder;
    expected.erase(expected.begin() + 1);
    expected.insert(expected.begin() + 3, "videoNavigationController");
    EXPECT_EQ(strings(storedValue("tabBarOrder")), expected);
    EXPECT_EQ(storedValue("activeTab"), Value(3));
    EXPECT_EQ(tabs->moreNavigationController()->viewControllers().size(), 1u);

    relaunch();
    EXPECT_EQ(tabBarLine(), "tab bar: [News] | Programs | Live | Video | More");
}

// A home whose preferences cannot be written keeps the new order for this
// run only; the reader is told so, once for the change.
TEST_F(AppDelegateTest, ATabOrderThatCannotBeSavedIsToldOnce) {
    // The preferences directory is replaced by a plain file so that every defaults write fails.
    // The two writes that fail still produce only one alert.
    launch();
    std::string preferences = platform::Home::preferencesDirectory();
    ASSERT_TRUE(FileManager::removeItem(preferences));
    ASSERT_TRUE(FileManager::writeAtomically(preferences, std::string_view("not a folder")));
    ASSERT_TRUE(Interaction::selectTab("More"));
    storeValue("activeTab", 1);  // the order and the active tab's place: two writes that fail
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Edit"));
    ASSERT_TRUE(app->tabBarController()->moveViewController(1, 3));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Done"));
    auto alerts = PresentedAlerts::all();
    ASSERT_EQ(alerts.size(), 1u) << screen();
    auto alert = std::dynamic_pointer_cast<AlertView>(alerts[0]);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ChangeNotSavedAlert::message);
}

// Opening and closing the editor without moving anything writes no order.
TEST_F(AppDelegateTest, CustomisingWithoutAChangeStoresNothing) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("More"));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Edit"));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Done"));
    EXPECT_TRUE(storedValue("tabBarOrder").isNone());
}

// The tab bar turns to portrait but refuses landscape left.
TEST_F(AppDelegateTest, TheTabBarStaysUpright) {
    launch();
    EXPECT_FALSE(app->tabBarController()->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(app->tabBarController()->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
}

// Codes are case-sensitive, so V opens News. An identifier such as tipUs is not a code and also
// falls back to News.
TEST(PushDestinationTest, CodesNameTheirTabsAndEverythingElseNews) {
    struct Case {
        const char* code;
        const char* tab;
    } cases[] = {
        {"a", "articleNavigationController"},     {"s", "onDemandNavigationController"},
        {"b", "blogNavigationController"},        {"v", "videoNavigationController"},
        {"fa", "moreAppsNavigationController"},   {"nkl", "Live"},
        {"", "articleNavigationController"},      {"V", "articleNavigationController"},
        {"tipUs", "articleNavigationController"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velaMorvikAppDelegate::getNavigationControllerTitleFromDestination(c.code), c.tab) << c.code;
    }
}
