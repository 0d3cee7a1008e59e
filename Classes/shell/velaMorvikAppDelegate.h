#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/news/HeaderViewDelegate.h"
#include "Classes/push/VelaPushProduct.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/shell/VelaPushNotifications.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/Object.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "screens/VelaCurrentScreenOwner.h"
#include "screens/VelaHomePageDelegate.h"
#include "screens/VelaTabBarOwner.h"
#include "tracker/GANTrackerDelegate.h"

namespace platform {
class Color;
class MoviePlayerController;
class MoviePlayerViewController;
struct Notification;
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace platform

class AboutViewController;
class ArticleRootViewController;
class CustomTabBarController;
class LiveStreamRootViewController;
class MoreAppsViewController;
class OnDemandRootViewController;
class ShareViewController;
class TipUsViewController;
class VelaPlaybackController;
class VelaPushProductListViewController;
class VelaStreamPlayback;
class VelaTabs;
class VideoLoadingOverlay;
class VideoRootViewController;
class WeatherViewController;
class WebArticleRootViewController;

// The application's shell. At launch it reads the application plist, starts
// the page-view tracker, builds the tabs of VelaTabTable (each a navigation
// stack titled with the tab's identifier) in the reader's saved order, opens the
// start tab and registers for push notifications. While the application runs
// it follows the screen on top of the selected tab, keeps the tab order and
// the active tab, opens the feedback e-mail, returns to a refreshed News page
// after a long absence, turns push notifications into navigation and hands
// the device token to the push registration. Stream addresses the resolver
// finds arrive here and are played full screen (VelaPlaybackController), the
// live channel's on the Live tab.
//
// It is the delegate of the application, the tab bar controller, every tab's
// navigation controller and the More list's; it lives in a shared_ptr for the
// whole process.
class velaMorvikAppDelegate : public platform::Object,
                              public platform::ApplicationDelegate,
                              public platform::TabBarControllerDelegate,
                              public platform::NavigationControllerDelegate,
                              public StreamReceiver,
                              public VelaHomePageDelegate,
                              public HeaderViewDelegate,
                              public VelaTabBarOwner,
                              public VelaCurrentScreenOwner,
                              public GANTrackerDelegate {
public:
    // Where the launch options carry the notification the application was opened from.
    static constexpr const char* launchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr double absenceBeforeHomePageRefresh = 1800;
    static constexpr double trackerDispatchPeriod = 10;

    velaMorvikAppDelegate();
    ~velaMorvikAppDelegate() override;  // stops the tracker

    // Application life cycle.
    bool didFinishLaunchingWithOptions(platform::Application& application,
                                       const platform::Value& launchOptions) override;
    void applicationWillResignActive(platform::Application& application) override;
    void applicationDidBecomeActive(platform::Application& application) override;
    void applicationWillTerminate(platform::Application& application) override;
    void didReceiveRemoteNotification(platform::Application& application, const platform::Value& userInfo) override;
    void didReceiveLocalNotification(platform::Application& application, const platform::Value& notification) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                          const platform::Data& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                          const std::string& error) override {}
    bool handleOpenURL(platform::Application& application, const std::string& url) override;

    // Tabs and navigation.
    bool shouldSelectViewController(platform::TabBarController& tabBarController,
                                    const std::shared_ptr<platform::ViewController>& viewController) override;
    void didSelectViewController(platform::TabBarController& tabBarController,
                                 const std::shared_ptr<platform::ViewController>& viewController) override;
    void willBeginCustomizingViewControllers(
        platform::TabBarController& tabBarController,
        const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers) override;
    void willEndCustomizingViewControllers(
        platform::TabBarController& tabBarController,
        const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers, bool changed) override;
    void willShowViewController(platform::NavigationController& navigationController,
                                const std::shared_ptr<platform::ViewController>& viewController,
                                bool animated) override;
    void didShowViewController(platform::NavigationController& navigationController,
                               const std::shared_ptr<platform::ViewController>& viewController,
                               bool animated) override {}

    // Operations for the screens.
    static std::string getNavigationControllerTitleFromDestination(const std::string& destination);
    void weatherClickedFromHeaderViewWithURLString(const std::string& urlString) override;
    void showAndRefreshHomePage() override;
    void registerForPushProducts(const VelaPushProductList& products);
    void trackerDispatchDidComplete(GANTracker& tracker, int eventsDispatched, int eventsFailedDispatch) override {}
    void upgradeUserPreferences();

    // Playback: the live channel's address goes to the Live screen, any other
    // clip plays full screen from the current screen.
    void playStreamURL(const std::string& streamURL, int progId) override;
    void cancelVideoLoading();
    void movieLoadStateDidChange(const platform::Notification& notification);
    void moviePlayBackDidFinish(const platform::Notification& notification);
    void orientationChanged();

    // Fields.
    std::shared_ptr<platform::Window> window() const { return _window; }
    const platform::Value& defines() const { return _defines; }
    std::shared_ptr<CustomTabBarController> tabBarController() const { return _tabBarController; }
    std::shared_ptr<platform::TabBarController> applicationTabBarController() const override;
    std::shared_ptr<platform::View> headerView() const { return _headerView; }
    // The tabs' root screens.
    std::shared_ptr<WebArticleRootViewController> webArticleViewController() const;
    std::shared_ptr<ArticleRootViewController> blogListViewController() const;
    std::shared_ptr<VideoRootViewController> videoRootController() const;
    std::shared_ptr<OnDemandRootViewController> onDemandRootController() const;
    std::shared_ptr<LiveStreamRootViewController> view3() const;
    std::shared_ptr<MoreAppsViewController> moreAppsViewController() const;
    std::shared_ptr<AboutViewController> aboutViewController() const;
    std::shared_ptr<WeatherViewController> weatherViewController() const;
    std::shared_ptr<TipUsViewController> tipUsViewController() const;
    std::shared_ptr<ShareViewController> feedbackViewController() const;
    std::shared_ptr<VelaPushProductListViewController> pushViewController() const;
    std::shared_ptr<platform::ViewController> currentViewController() const override { return _currentViewController; }
    void setCurrentViewController(std::shared_ptr<platform::ViewController> screen) {
        _currentViewController = std::move(screen);
    }
    const std::string& activeTabTitle() const;
    bool isHibernating() const { return _isHibernating; }
    std::shared_ptr<VideoLoadingOverlay> playerBackgroundView() const;
    std::shared_ptr<platform::MoviePlayerController> controller() const;
    std::shared_ptr<platform::MoviePlayerViewController> movieViewController() const;

    // The tabs' navigation controllers in their default order.
    std::vector<std::shared_ptr<platform::NavigationController>> navigationControllersInDefaultOrder() const;

private:
    void startTracker();

    // The root screen of the tab with that identifier, when it is a `Screen`.
    template <class Screen>
    std::shared_ptr<Screen> rootScreen(const std::string& identifier) const;
    platform::Color navigationTintColor() const;
    void openFeedbackEmail();
    // The Weather tab, chosen by the reader, shows its start page again.
    void resetWeatherToStartPage();
    // Whether the More list is about to show the Weather tab's first screen
    // because the reader chose the tab there.
    bool isWeatherChosenFromMoreList(platform::NavigationController& navigationController,
                                     const std::shared_ptr<platform::ViewController>& viewController) const;
    // Made on first use.
    VelaStreamPlayback& playback();
    // None until a clip was asked for.
    std::shared_ptr<VelaPlaybackController> existingPlayback() const;

    std::shared_ptr<platform::Window> _window;
    platform::Value _defines;
    std::shared_ptr<CustomTabBarController> _tabBarController;
    std::shared_ptr<platform::View> _headerView;

    std::unique_ptr<VelaTabs> _tabs;

    std::shared_ptr<platform::ViewController> _currentViewController;
    bool _isHibernating = false;
    // Set while the weather reading opens the Weather tab on its own page.
    bool _openingWeatherFromHeader = false;

    VelaPushNotifications _pushNotifications;
    std::unique_ptr<VelaStreamPlayback> _playback;
};
