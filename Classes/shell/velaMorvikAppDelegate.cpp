#include "Classes/shell/velaMorvikAppDelegate.h"

#include <algorithm>

#include "Classes/article/ArticleRootViewController.h"
#include "Classes/article/HeaderView.h"
#include "Classes/article/WebArticleRootViewController.h"
#include "Classes/push/VelaPushProductListAction.h"
#include "Classes/push/VelaPushProductListViewController.h"
#include "Classes/push/VelaPushRegistration.h"
#include "Classes/services/AboutViewController.h"
#include "Classes/services/MoreAppsViewController.h"
#include "Classes/services/TipUsViewController.h"
#include "Classes/services/VelaStreamResolver.h"
#include "Classes/services/WeatherViewController.h"
#include "Classes/shell/CustomTabBarController.h"
#include "Classes/shell/DefinesColor.h"
#include "Classes/shell/PushDestination.h"
#include "Classes/shell/RemoteNotification.h"
#include "Classes/shell/SettingsModel.h"
#include "Classes/shell/SystemVersion.h"
#include "Classes/shell/TabBarOrder.h"
#include "Classes/shell/VelaPlaybackController.h"
#include "Classes/shell/VelaLogoHelper.h"
#include "Classes/video/LiveStreamRootViewController.h"
#include "Classes/video/OnDemandRootViewController.h"
#include "Classes/video/VideoRootViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "shareModule/ShareViewController.h"
#include "social/Facebook.h"
#include "tracker/GANTracker.h"

using platform::Value;

namespace {

// User defaults keys.
constexpr const char* tabBarOrderKey = "tabBarOrder";
constexpr const char* activeTabKey = "activeTab";
constexpr const char* hasBeenRunKey = "hasBeenRun";
constexpr const char* appWentIntoBackgroundDateKey = "appWentIntoBackgroundDate";
constexpr const char* staleWebStorageKeys[] = {"WebKitLocalStorageDatabasePathPreferenceKey", "WebDatabaseDirectory"};

// Tab identifiers: the titles of the tabs' navigation controllers.
constexpr const char* articleTab = "articleNavigationController";
constexpr const char* videoTab = "videoNavigationController";
constexpr const char* onDemandTab = "onDemandNavigationController";
constexpr const char* liveTab = "Live";
constexpr const char* blogTab = "blogNavigationController";
constexpr const char* tipUsTab = "tipUs";
constexpr const char* weatherTab = "weatherNavigationController";
constexpr const char* moreAppsTab = "moreAppsNavigationController";
constexpr const char* feedbackTab = "feedbackViewController";
constexpr const char* pushTab = "push";
constexpr const char* aboutTab = "aboutNavigationController";

// Tabs that are not opened again at the next start.
bool isRememberedAtTermination(const std::string& identifier) {
    return identifier != liveTab && identifier != onDemandTab && identifier != tipUsTab && identifier != weatherTab;
}

constexpr int headerViewTag = 123;
constexpr int customDrawnBarTag = 2;
constexpr const char* navigationBarBackground = "bg_navbar.png";

platform::Value loadApplicationPlist() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("velamorvik", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path);
}

// The deployment's host for a role of hosts.plist ("mobileWeb", ...).
std::string deploymentHost(const std::string& role) {
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path)[role].string();
}

void setBarBackgroundImage(platform::NavigationBar& bar) {
    bar.setBackgroundImage(platform::Image::named(navigationBarBackground), platform::BarMetrics::Default);
}

void redrawAsCustomBar(platform::NavigationBar& bar) {
    bar.setTag(customDrawnBarTag);
    bar.setNeedsDisplay();
}

}  // namespace

velaMorvikAppDelegate::velaMorvikAppDelegate() = default;

velaMorvikAppDelegate::~velaMorvikAppDelegate() {
    auto tracker = GANTracker::sharedTracker();
    if (tracker->isStarted()) {
        tracker->stopTracker();
    }
}

// MARK: - Launch

bool velaMorvikAppDelegate::didFinishLaunchingWithOptions(platform::Application& application,
                                                          const Value& launchOptions) {
    upgradeUserPreferences();

    _isHibernating = false;
    SettingsModel::resetSettingsValueForKey(appWentIntoBackgroundDateKey);

    std::string startDestination = articleTab;
    const Value& remoteNotification = launchOptions[launchOptionsRemoteNotificationKey];
    if (remoteNotification.isDictionary()) {
        startDestination = getNavigationControllerTitleFromDestination(RemoteNotification(remoteNotification).destination());
    }

    _defines = loadApplicationPlist();
    startTracker();

    _tabBarController = std::make_shared<CustomTabBarController>(_defines);
    _window = std::make_shared<platform::Window>(platform::Screen::mainScreen()->bounds());

    auto header = HeaderView::create(platform::Rect(0, 0, 100, 25), _defines);
    header->setTag(headerViewTag);
    header->setDelegate(std::weak_ptr<HeaderViewDelegate>(sharedAs<velaMorvikAppDelegate>()));
    _headerView = header;

    createRootScreens();
    createNavigationControllers();
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(sharedAs<velaMorvikAppDelegate>());
    resolver->resolveStreamForProgId(VelaStreamResolver::liveProgId);

    orderTabs();
    prepareMoreNavigationController();
    selectStartTab(startDestination);

    _currentViewController = _tabBarController->selectedViewController();
    _tabBarController->setDelegate(sharedAs<velaMorvikAppDelegate>());

    _window->setBackgroundColor(navigationTintColor());
    _window->setRootViewController(_tabBarController);
    _window->makeKeyAndVisible();

    auto device = platform::Device::currentDevice();
    device->beginGeneratingDeviceOrientationNotifications();
    std::weak_ptr<velaMorvikAppDelegate> weakSelf = sharedAs<velaMorvikAppDelegate>();
    platform::NotificationCenter::defaultCenter().addObserver(
        sharedAs<velaMorvikAppDelegate>(), platform::Device::OrientationDidChangeNotification,
        [weakSelf](const platform::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->orientationChanged();
            }
        });

    registerForRemoteNotifications(application);
    return true;
}

void velaMorvikAppDelegate::upgradeUserPreferences() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    for (const char* key : staleWebStorageKeys) {
        Value stored = defaults->objectForKey(key);
        if (stored.isString() && !stored.stringRef().empty() && !platform::FileManager::fileExists(stored.stringRef())) {
            defaults->removeObjectForKey(key);
            platform::Log::line("deleting " + stored.stringRef());
        }
    }
    defaults->synchronize();
}

void velaMorvikAppDelegate::startTracker() {
    auto tracker = GANTracker::sharedTracker();
    tracker->startTrackerWithAccountID(_defines["googleAnalyticsId"].string(), trackerDispatchPeriod,
                                       sharedAs<velaMorvikAppDelegate>());
    GANTrackerError error;
    if (!SettingsModel::getSettingsValueForKey(hasBeenRunKey).flag()) {
        auto defaults = platform::UserDefaults::standardUserDefaults();
        defaults->setBool(true, hasBeenRunKey);
        if (!tracker->trackEvent("Applikasjon", "First_launch", "", -1, &error)) {
            platform::Log::line("Feil: " + error.description());
        }
        defaults->synchronize();
    }
    if (!tracker->trackPageview("/splash", &error)) {
        platform::Log::line("Feil: " + error.description());
    }
}

void velaMorvikAppDelegate::createRootScreens() {
    std::weak_ptr<platform::Object> self = weak_from_this();

    _webArticleViewController = std::make_shared<WebArticleRootViewController>(_defines["articles"]);
    _webArticleViewController->setRootURL("http://" + deploymentHost("mobileWeb") + "/nyheter?wf=iphoneApp");
    _webArticleViewController->setDelegate(self);
    _webArticleViewController->setHeaderView(_headerView);

    _blogListViewController = std::make_shared<ArticleRootViewController>(_defines["blog"]);

    // The video screens reach this delegate as the application's; handing it
    // to them as their (owned) delegate would keep both alive for ever.
    _videoRootController = std::make_shared<VideoRootViewController>(_defines["video"]);
    _onDemandRootController = std::make_shared<OnDemandRootViewController>(_defines["onDemand"]);

    _view3 = std::make_shared<LiveStreamRootViewController>();
    _view3->view()->setBackgroundColor(platform::Color::whiteColor());
    _view3->setTabBarItem(
        std::make_shared<platform::TabBarItem>(platform::localizedString("Live"), nullptr, 0));

    _feedbackViewController = ShareViewController::sharedShareViewController();
    _feedbackViewController->setTitle(feedbackTab);
    _feedbackViewController->setTabBarItem(std::make_shared<platform::TabBarItem>(
        platform::localizedString("Feedback"), platform::Image::named("tab_feedback-support.png"), 0));

    _moreAppsViewController =
        std::make_shared<MoreAppsViewController>(_defines["moreApps"], platform::TableView::Style::Grouped);
    _moreAppsViewController->setTabBarItem(
        std::make_shared<platform::TabBarItem>(platform::localizedString("More apps"), nullptr, 0));

    _aboutViewController = std::make_shared<AboutViewController>(_defines);
    _aboutViewController->setTabBarItem(
        std::make_shared<platform::TabBarItem>(platform::localizedString("About"), nullptr, 0));

    _weatherViewController = std::make_shared<WeatherViewController>(_defines, false);
    _weatherViewController->setTabBarItem(
        std::make_shared<platform::TabBarItem>(platform::localizedString("Weather"), nullptr, 0));
}

void velaMorvikAppDelegate::createNavigationControllers() {
    _feedbackNavigationController =
        makeTab(_feedbackViewController, feedbackTab, "Feedback", "tab_feedback-support.png", true);
    _aboutNavigationController = makeTab(_aboutViewController, aboutTab, "About", "tab_info.png", true);
    _weatherNavigationController = makeTab(_weatherViewController, weatherTab, "Weather", "tab_weather.png", true);
    _articleNavigationController = makeTab(_webArticleViewController, articleTab, "News", "tab_article.png", true);
    _blogNavigationController = makeTab(_blogListViewController, blogTab, "Blog", "tab_blog.png", true);
    _videoNavigationController = makeTab(_videoRootController, videoTab, "Video", "tab_video.png", true);
    _onDemandNavigationController =
        makeTab(_onDemandRootController, onDemandTab, "Programs", "tab_programs.png", true);
    _liveNavigationController = makeTab(_view3, liveTab, "Live", "tab_live.png", true);
    _moreAppsNavigationController =
        makeTab(_moreAppsViewController, moreAppsTab, "More Apps", "tab_flereapps.png", true);

    _tipUsViewController = std::make_shared<TipUsViewController>(_defines);
    _tipUsNavigationController = makeTab(_tipUsViewController, tipUsTab, "Tip us", "tab_tipsoss.png", true);

    _pushViewController = std::make_shared<VelaPushProductListViewController>();
    _pushNavigationController = makeTab(_pushViewController, pushTab, "Push-notifications", "tab_push.png", false);
}

std::shared_ptr<platform::NavigationController> velaMorvikAppDelegate::makeTab(
    const std::shared_ptr<platform::ViewController>& root, const std::string& identifier, const std::string& title,
    const std::string& icon, bool tinted) {
    auto navigation = std::make_shared<platform::NavigationController>(root);
    navigation->setTitle(identifier);
    navigation->setDelegate(sharedAs<velaMorvikAppDelegate>());
    navigation->setTabBarItem(
        std::make_shared<platform::TabBarItem>(platform::localizedString(title), platform::Image::named(icon), 0));
    if (tinted) {
        auto bar = navigation->navigationBar();
        bar->setBarStyle(platform::BarStyle::Default);
        bar->setTintColor(navigationTintColor());
    }
    return navigation;
}

std::vector<std::shared_ptr<platform::NavigationController>> velaMorvikAppDelegate::navigationControllersInDefaultOrder()
    const {
    return {_articleNavigationController, _videoNavigationController,     _onDemandNavigationController,
            _liveNavigationController,    _blogNavigationController,      _tipUsNavigationController,
            _weatherNavigationController, _moreAppsNavigationController, _feedbackNavigationController,
            _pushNavigationController,    _aboutNavigationController};
}

void velaMorvikAppDelegate::orderTabs() {
    auto tabs = navigationControllersInDefaultOrder();
    std::vector<std::string> defaultOrder;
    for (const auto& tab : tabs) {
        defaultOrder.push_back(tab->title());
    }
    TabBarOrder order = TabBarOrder::restore(defaultOrder, SettingsModel::getSettingsValueForKey(tabBarOrderKey));
    std::vector<std::shared_ptr<platform::ViewController>> ordered;
    for (const auto& identifier : order.identifiers) {
        auto tab = std::find_if(tabs.begin(), tabs.end(), [&](const auto& candidate) {
            return candidate->title() == identifier;
        });
        ordered.push_back(*tab);
    }
    if (order.appendedMissingTabs) {
        SettingsModel::setSettingsValueForKey(tabBarOrderKey, TabBarOrder::valueOf(order.identifiers));
    }
    _tabBarController->setViewControllers(ordered);
    _tabBarController->setCustomizableViewControllers(ordered);
}

void velaMorvikAppDelegate::prepareMoreNavigationController() {
    auto more = _tabBarController->moreNavigationController();
    more->setDelegate(sharedAs<velaMorvikAppDelegate>());
    auto bar = more->navigationBar();
    bar->setBarStyle(platform::BarStyle::Default);
    bar->setTintColor(navigationTintColor());
    redrawAsCustomBar(*bar);
}

void velaMorvikAppDelegate::selectStartTab(const std::string& startDestination) {
    int index = indexOfTab(startDestination);
    if (index < 0) {
        index = static_cast<int>(SettingsModel::getSettingsValueForKey(activeTabKey).integer());
    }
    // A stored index beyond the tabs (an older, longer order) leaves the first tab.
    _tabBarController->setSelectedIndex(index);
}

void velaMorvikAppDelegate::registerForRemoteNotifications(platform::Application& application) {
    application.registerForRemoteNotificationTypes(platform::Application::RemoteNotificationTypeBadge |
                                                   platform::Application::RemoteNotificationTypeAlert);
}

// MARK: - Life cycle

void velaMorvikAppDelegate::applicationWillResignActive(platform::Application& application) {
    _isHibernating = true;
    SettingsModel::setSettingsValueForKey(appWentIntoBackgroundDateKey, platform::Clock::now());
}

void velaMorvikAppDelegate::applicationDidBecomeActive(platform::Application& application) {
    _isHibernating = false;
    Value wentAway = SettingsModel::getSettingsValueForKey(appWentIntoBackgroundDateKey);
    if (wentAway.isDate() &&
        wentAway.date().timeIntervalSince1970() + absenceBeforeHomePageRefresh <
            platform::Clock::now().timeIntervalSince1970()) {
        showAndRefreshHomePage();
    }
}

void velaMorvikAppDelegate::applicationWillTerminate(platform::Application& application) {
    if (_tabBarController) {
        auto selected = std::dynamic_pointer_cast<platform::NavigationController>(
            _tabBarController->selectedViewController());
        int index = _tabBarController->selectedIndex();
        int count = static_cast<int>(_tabBarController->viewControllers().size());
        if (selected && index >= 0 && index < count && isRememberedAtTermination(selected->title())) {
            SettingsModel::setSettingsValueForKey(activeTabKey, index);
        }
    }
    platform::UserDefaults::standardUserDefaults()->synchronize();
}

// MARK: - Notifications

void velaMorvikAppDelegate::didReceiveRemoteNotification(platform::Application& application, const Value& userInfo) {
    if (!_isHibernating || !_tabBarController) {
        return;
    }
    RemoteNotification notification(userInfo);
    int index = indexOfTab(getNavigationControllerTitleFromDestination(notification.destination()));
    if (index >= 0) {
        _tabBarController->setSelectedIndex(index);
    }
    if (auto articleId = notification.articleId()) {
        _webArticleViewController->goToArticleId(*articleId);
    } else if (auto progId = notification.progId()) {
        _onDemandRootController->playProgId(*progId);
    } else if (auto url = notification.url()) {
        _webArticleViewController->goToURL(*url);
    }
}

void velaMorvikAppDelegate::didReceiveLocalNotification(platform::Application& application,
                                                        const Value& notification) {
    didReceiveRemoteNotification(application, notification["userInfo"]);
}

void velaMorvikAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                             const platform::Data& token) {
    if (!_pushRegistration) {
        _pushRegistration = std::make_shared<VelaPushRegistration>();
    }
    _pushRegistration->didRegisterWithDeviceToken(
        token, VelaPushProductListAction(std::weak_ptr<velaMorvikAppDelegate>(sharedAs<velaMorvikAppDelegate>()),
                                         &velaMorvikAppDelegate::registerForPushProducts));
}

void velaMorvikAppDelegate::registerForPushProducts(const VelaPushProductList& products) {
    if (!_pushRegistration) {
        _pushRegistration = std::make_shared<VelaPushRegistration>();
    }
    _pushRegistration->registerForPushProducts(products);
}

bool velaMorvikAppDelegate::handleOpenURL(platform::Application& application, const std::string& url) {
    // Addresses opened in the application come back from the Facebook sign-in.
    auto facebook = ShareViewController::sharedShareViewController()->theFacebook();
    return facebook && facebook->handleOpenURL(url);
}

// MARK: - Tabs

bool velaMorvikAppDelegate::shouldSelectViewController(platform::TabBarController& tabBarController,
                                                       const std::shared_ptr<platform::ViewController>& viewController) {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(viewController);
    if (navigation && !navigation->viewControllers().empty()) {
        if (auto weather = std::dynamic_pointer_cast<WeatherViewController>(navigation->viewControllers().front())) {
            weather->setURL(_defines["weather"]["rootURL"].string());
        }
    }
    return true;
}

void velaMorvikAppDelegate::didSelectViewController(platform::TabBarController& tabBarController,
                                                    const std::shared_ptr<platform::ViewController>& viewController) {
    auto more = tabBarController.moreNavigationController();
    if (viewController == _articleNavigationController) {
        _webArticleViewController->goToStartPage();
    }
    if (viewController == more) {
        if (auto list = more->topViewController(); list && !list->navigationItem()->leftBarButtonItem()) {
            list->navigationItem()->setLeftBarButtonItem(VelaLogoHelper::createHomeButton());
        }
        auto bar = more->navigationBar();
        if (SystemVersion::isAtLeast("5.0")) {
            setBarBackgroundImage(*bar);
        }
        redrawAsCustomBar(*bar);
    }
    if (identifierOf(viewController) == feedbackTab) {
        openFeedbackEmail();
    }
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(viewController);
    if (navigation && viewController != more && navigation->topViewController()) {
        _currentViewController = navigation->topViewController();
        navigation->setDelegate(sharedAs<velaMorvikAppDelegate>());
    }
    more->setNavigationBarHidden(false);
}

void velaMorvikAppDelegate::willShowViewController(platform::NavigationController& navigationController,
                                                   const std::shared_ptr<platform::ViewController>& viewController,
                                                   bool animated) {
    if (viewController->title() == feedbackTab) {
        openFeedbackEmail();
    }
    if (SystemVersion::isAtLeast("5.0")) {
        setBarBackgroundImage(*navigationController.navigationBar());
    }
    _currentViewController = viewController;
}

void velaMorvikAppDelegate::willBeginCustomizingViewControllers(
    platform::TabBarController& tabBarController,
    const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers) {
    auto tabs = tabBarController.viewControllers();
    auto activeTab = SettingsModel::getSettingsValueForKey(activeTabKey).integer();
    _activeTabTitle = activeTab >= 0 && activeTab < static_cast<std::int64_t>(tabs.size())
                          ? identifierOf(tabs[static_cast<std::size_t>(activeTab)])
                          : std::string();
    if (auto bar = tabBarController.customizingNavigationBar()) {
        bar->setBarStyle(platform::BarStyle::Black);
        bar->setTintColor(navigationTintColor());
        if (SystemVersion::isAtLeast("5.0")) {
            setBarBackgroundImage(*bar);
        } else {
            redrawAsCustomBar(*bar);
        }
    }
}

void velaMorvikAppDelegate::willEndCustomizingViewControllers(
    platform::TabBarController& tabBarController,
    const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers, bool changed) {
    if (!changed) {
        return;
    }
    std::vector<std::string> identifiers;
    for (const auto& tab : viewControllers) {
        identifiers.push_back(identifierOf(tab));
    }
    SettingsModel::setSettingsValueForKey(tabBarOrderKey, TabBarOrder::valueOf(identifiers));
    for (std::size_t position = 0; position < identifiers.size(); ++position) {
        if (!_activeTabTitle.empty() && identifiers[position] == _activeTabTitle) {
            SettingsModel::setSettingsValueForKey(activeTabKey, static_cast<int>(position));
        }
    }
    platform::UserDefaults::standardUserDefaults()->synchronize();
    tabBarController.moreNavigationController()->popToRootViewControllerAnimated(false);
}

std::string velaMorvikAppDelegate::getNavigationControllerTitleFromDestination(const std::string& destination) {
    return PushDestination::navigationControllerTitleForDestination(destination);
}

int velaMorvikAppDelegate::indexOfTab(const std::string& identifier) const {
    const auto& tabs = _tabBarController->viewControllers();
    for (std::size_t index = 0; index < tabs.size(); ++index) {
        if (identifierOf(tabs[index]) == identifier) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

std::string velaMorvikAppDelegate::identifierOf(const std::shared_ptr<platform::ViewController>& tab) {
    return tab ? tab->title() : std::string();
}

// MARK: - Operations for the screens

void velaMorvikAppDelegate::weatherClickedFromHeaderViewWithURLString(const std::string& urlString) {
    _weatherViewController->setURL(urlString);
    int index = indexOfTab(weatherTab);
    if (index >= 0) {
        _tabBarController->setSelectedIndex(index);
    }
}

void velaMorvikAppDelegate::showAndRefreshHomePage() {
    int index = indexOfTab(articleTab);
    if (index >= 0) {
        _tabBarController->setSelectedIndex(index);
    }
    _webArticleViewController->goToStartPage();
}

void velaMorvikAppDelegate::openFeedbackEmail() {
    const Value& email = _defines["feedbackEmail"];
    _feedbackViewController->setModalEmail(true);
    _feedbackViewController->setValuesForEmail("Feedback", email["subject"].string(),
                                               platform::localizedString(email["footer"].string()),
                                               email["email"].string(), "", _tabBarController);
    _feedbackViewController->email(_tabBarController);
}

platform::Color velaMorvikAppDelegate::navigationTintColor() const {
    return DefinesColor::navigationTintColor(_defines);
}

// MARK: - Playback

std::shared_ptr<VelaPlaybackController> velaMorvikAppDelegate::playback() {
    if (!_playback) {
        std::weak_ptr<velaMorvikAppDelegate> weak = sharedAs<velaMorvikAppDelegate>();
        _playback = std::make_shared<VelaPlaybackController>([weak]() -> std::shared_ptr<platform::ViewController> {
            auto self = weak.lock();
            return self ? self->_currentViewController : nullptr;
        });
    }
    return _playback;
}

void velaMorvikAppDelegate::playStreamURL(const std::string& streamURL, int progId) {
    if (progId == VelaStreamResolver::liveProgId) {
        _view3->setStreamUrl(streamURL);
        auto selected = _tabBarController->selectedViewController();
        if (selected && selected->title() == liveTab) {
            _view3->startLive();
        }
        return;
    }
    playback()->playStreamURL(streamURL);
}

void velaMorvikAppDelegate::cancelVideoLoading() { playback()->cancelVideoLoading(); }

void velaMorvikAppDelegate::movieLoadStateDidChange(const platform::Notification& notification) {
    playback()->movieLoadStateDidChange(notification);
}

void velaMorvikAppDelegate::moviePlayBackDidFinish(const platform::Notification& notification) {
    playback()->moviePlayBackDidFinish(notification);
}

void velaMorvikAppDelegate::orientationChanged() {
    if (_playback) {
        _playback->orientationChanged();
    }
}

std::shared_ptr<VideoLoadingOverlay> velaMorvikAppDelegate::playerBackgroundView() const {
    return _playback ? _playback->playerBackgroundView() : nullptr;
}

std::shared_ptr<platform::MoviePlayerController> velaMorvikAppDelegate::controller() const {
    return _playback ? _playback->controller() : nullptr;
}

std::shared_ptr<platform::MoviePlayerViewController> velaMorvikAppDelegate::movieViewController() const {
    return _playback ? _playback->movieViewController() : nullptr;
}
