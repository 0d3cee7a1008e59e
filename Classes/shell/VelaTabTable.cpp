/*
 * Holds the static table of TabDescription entries and the factories that build each tab's root
 * screen from the launch data. The table is built from makeTabs on first access.
 * setStatisticsTabsIncluded rebuilds it from scratch and appends the statistics and favourites
 * tabs when asked, so calling it twice never adds them twice. Lookups scan the table in order, by
 * identifier or by push code, and News is the push fallback. References from tabs() stay valid
 * across a rebuild, but pointers to its entries do not.
 */
#include "Classes/shell/VelaTabTable.h"

#include <algorithm>

#include "Classes/blog/ArticleRootViewController.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/push/VelaPushProductListViewController.h"
#include "Classes/services/AboutViewController.h"
#include "Classes/services/FavouriteViewController.h"
#include "Classes/services/MoreAppsViewController.h"
#include "Classes/services/StatsViewController.h"
#include "Classes/services/TipUsViewController.h"
#include "Classes/services/WeatherViewController.h"
#include "Classes/shared/VelaDeploymentHosts.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "Classes/programs/OnDemandRootViewController.h"
#include "Classes/video/VideoRootViewController.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Color.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "shareModule/ShareViewController.h"

using platform::ViewController;
using Launch = TabDescription::Launch;

namespace {

// The item a root screen carries of its own; the tab bar shows its
// navigation controller's item instead.
std::shared_ptr<platform::TabBarItem> ownTabBarItem(const std::string& title, const std::string& icon = {}) {
    // An empty icon name gives a null image; Live, Weather, More apps and About pass only a title.
    return std::make_shared<platform::TabBarItem>(platform::localizedString(title),
                                                  icon.empty() ? nullptr : platform::Image::named(icon), 0);
}

std::shared_ptr<ViewController> makeNewsScreen(const Launch& launch) {
    auto news = std::make_shared<WebArticleRootViewController>(launch.defines["articles"]);
    news->setRootURL("http://" + VelaDeploymentHosts::hostForRole(VelaDeploymentHosts::mobileWeb) +
                     "/nyheter?wf=iphoneApp");
    news->setDelegate(launch.delegate);
    news->setHeaderView(launch.headerView);
    return news;
}

// The video screens reach the application delegate as the application's;
// handing it to them as their (owned) delegate would keep both alive for ever.
std::shared_ptr<ViewController> makeVideoScreen(const Launch& launch) {
    return std::make_shared<VideoRootViewController>(launch.defines["video"]);
}

std::shared_ptr<ViewController> makeProgramsScreen(const Launch& launch) {
    return std::make_shared<OnDemandRootViewController>(launch.defines["onDemand"]);
}

// The Live tab's screen on a white ground. The colour is set when the view is
// first needed: the tab is seldom the first one shown, and its view (a picture
// to decode) is not built for a reader who never opens it.
class LiveTabScreen final : public LiveStreamRootViewController {
public:
    void viewDidLoad() override {
        LiveStreamRootViewController::viewDidLoad();
        // The base class finishes its own loading first; the white is then set on the view it
        // loaded.
        view()->setBackgroundColor(platform::Color::whiteColor());
    }
};

std::shared_ptr<ViewController> makeLiveScreen(const Launch&) {
    auto live = std::make_shared<LiveTabScreen>();
    // Live, Weather, More apps, About and Feedback set an item of their own; the other root
    // screens have none set here.
    live->setTabBarItem(ownTabBarItem("Live"));
    return live;
}

std::shared_ptr<ViewController> makeBlogScreen(const Launch& launch) {
    return std::make_shared<ArticleRootViewController>(launch.defines["blog"]);
}

std::shared_ptr<ViewController> makeTipUsScreen(const Launch& launch) {
    return std::make_shared<TipUsViewController>(launch.defines);
}

std::shared_ptr<ViewController> makeWeatherScreen(const Launch& launch) {
    auto weather = std::make_shared<WeatherViewController>(launch.defines, false);
    weather->setTabBarItem(ownTabBarItem("Weather"));
    return weather;
}

std::shared_ptr<ViewController> makeMoreAppsScreen(const Launch& launch) {
    auto moreApps = std::make_shared<MoreAppsViewController>(launch.defines["moreApps"],
                                                             platform::TableView::Style::Grouped);
    moreApps->setTabBarItem(ownTabBarItem("More apps"));
    return moreApps;
}

// The feedback tab shows the sharer, which composes the feedback e-mail.
std::shared_ptr<ViewController> makeFeedbackScreen(const Launch&) {
    // The feedback tab's root is the shared sharer instance, not a new screen. Its title is the
    // tab identifier, matching the navigation controller built around it.
    auto feedback = ShareViewController::sharedShareViewController();
    feedback->setTitle(VelaTabTable::feedbackTab);
    feedback->setTabBarItem(ownTabBarItem("Feedback", "tab_feedback-support.png"));
    return feedback;
}

std::shared_ptr<ViewController> makePushScreen(const Launch&) {
    return std::make_shared<VelaPushProductListViewController>();
}

std::shared_ptr<ViewController> makeAboutScreen(const Launch& launch) {
    auto about = std::make_shared<AboutViewController>(launch.defines);
    about->setTabBarItem(ownTabBarItem("About"));
    return about;
}

std::shared_ptr<ViewController> makeStatsScreen(const Launch& launch) {
    return std::make_shared<StatsViewController>(launch.defines);
}

std::shared_ptr<ViewController> makeFavouriteScreen(const Launch& launch) {
    return std::make_shared<FavouriteViewController>(launch.defines);
}

// Neither extra tab has a push code, so no notification opens them, and neither is stored as the
// start tab on quitting. Statistics also keeps an untinted bar.
std::vector<TabDescription> statisticsTabs() {
    using T = VelaTabTable;
    return {
        {.identifier = T::statsTab,
         .title = "Statistics",
         .icon = "tab_programs.png",
         .tinted = false,
         .rememberedAtTermination = false,
         .makeRootScreen = makeStatsScreen},
        {.identifier = T::favouriteTab,
         .title = "Favourites",
         .icon = "tab_info.png",
         .rememberedAtTermination = false,
         .makeRootScreen = makeFavouriteScreen},
    };
}

std::vector<TabDescription> makeTabs() {
    using T = VelaTabTable;
    // Quitting on Programs, Live, Tip us or Weather leaves the tab stored before.
    return {
        {.identifier = T::articleTab,
         .title = "News",
         .icon = "tab_article.png",
         .pushCode = "a",
         .makeRootScreen = makeNewsScreen},
        {.identifier = T::videoTab,
         .title = "Video",
         .icon = "tab_video.png",
         .pushCode = "v",
         .makeRootScreen = makeVideoScreen},
        {.identifier = T::onDemandTab,
         .title = "Programs",
         .icon = "tab_programs.png",
         .rememberedAtTermination = false,
         .pushCode = "s",
         .makeRootScreen = makeProgramsScreen},
        {.identifier = T::liveTab,
         .title = "Live",
         .icon = "tab_live.png",
         .rememberedAtTermination = false,
         .pushCode = "nkl",
         .makeRootScreen = makeLiveScreen},
        {.identifier = T::blogTab,
         .title = "Blog",
         .icon = "tab_blog.png",
         .pushCode = "b",
         .makeRootScreen = makeBlogScreen},
        {.identifier = T::tipUsTab,
         .title = "Tip us",
         .icon = "tab_tipsoss.png",
         .rememberedAtTermination = false,
         .makeRootScreen = makeTipUsScreen},
        {.identifier = T::weatherTab,
         .title = "Weather",
         .icon = "tab_weather.png",
         .rememberedAtTermination = false,
         .makeRootScreen = makeWeatherScreen},
        {.identifier = T::moreAppsTab,
         .title = "More Apps",
         .icon = "tab_flereapps.png",
         .pushCode = "fa",
         .makeRootScreen = makeMoreAppsScreen},
        {.identifier = T::feedbackTab,
         .title = "Feedback",
         .icon = "tab_feedback-support.png",
         .makeRootScreen = makeFeedbackScreen},
        {.identifier = T::pushTab,
         .title = "Push-notifications",
         .icon = "tab_push.png",
         .tinted = false,
         .makeRootScreen = makePushScreen},
        {.identifier = T::aboutTab, .title = "About", .icon = "tab_info.png", .makeRootScreen = makeAboutScreen},
    };
}

std::vector<TabDescription>& table() {
    // Built from the default set on first call; later changes replace the vector's contents, not
    // the static itself.
    static std::vector<TabDescription> tabs = makeTabs();
    return tabs;
}

}  // namespace

const std::vector<TabDescription>& VelaTabTable::tabs() { return table(); }

void VelaTabTable::setStatisticsTabsIncluded(bool included) {
    // Starting from a fresh default list each time makes the result depend only on the argument:
    // true gives the 11 default entries plus 2 (13), false gives 11.
    std::vector<TabDescription> tabs = makeTabs();
    if (included) {
        auto extra = statisticsTabs();
        tabs.insert(tabs.end(), extra.begin(), extra.end());
    }
    // Move-assigning replaces the vector's storage, so any TabDescription pointer taken earlier,
    // such as VelaTabs::Tab::description, no longer points into the table.
    table() = std::move(tabs);
}

const TabDescription* VelaTabTable::tabWithIdentifier(const std::string& identifier) {
    const auto& table = tabs();
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const TabDescription& tab) { return tab.identifier == identifier; });
    // The first entry with that identifier wins; no match gives null.
    return found != table.end() ? &*found : nullptr;
}

std::string VelaTabTable::identifierForPushCode(const std::string& code) {
    // An empty code skips the scan. Otherwise it would match the first tab without a push code
    // (Tip us), since those tabs keep an empty pushCode.
    if (!code.empty()) {
        for (const auto& tab : tabs()) {
            if (tab.pushCode == code) {
                return tab.identifier;
            }
        }
    }
    // A code no tab carries, such as "x", also ends here and opens News.
    return articleTab;
}
