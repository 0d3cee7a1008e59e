#include "Classes/shell/velaMorvikAppDelegate.h"

#include <algorithm>

#include "Classes/blog/ArticleRootViewController.h"
#include "Classes/news/HeaderView.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/push/VelaPushProductListAction.h"
#include "Classes/push/VelaPushProductListViewController.h"
#include "Classes/push/VelaPushRegistration.h"
#include "Classes/services/AboutViewController.h"
#include "Classes/services/MoreAppsViewController.h"
#include "Classes/services/TipUsViewController.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/services/WeatherViewController.h"
#include "Classes/shell/CustomTabBarController.h"
#include "Classes/shared/DefinesColor.h"
#include "Classes/shell/PushDestination.h"
#include "Classes/shell/RemoteNotification.h"
#include "Classes/shared/SystemVersion.h"
#include "Classes/shell/TabBarOrder.h"
#include "Classes/shared/VelaPlaybackController.h"
#include "Classes/shell/VelaTabTable.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "Classes/programs/OnDemandRootViewController.h"
#include "Classes/video/VideoRootViewController.h"
#include "Classes/clips/VideoScreenSupport.h"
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
#include "screens/SettingsKeys.h"
#include "screens/SettingsModel.h"
#include "screens/VelaLogoHelper.h"
#include "shareModule/ShareViewController.h"
#include "social/Facebook.h"
#include "tracker/GANTracker.h"
#include "platform/foundation/WeakBind.h"

using platform::Value;

namespace {

constexpr const char* staleWebStorageKeys[] = {SettingsKeys::webKitLocalStorageDatabasePath,
                                               SettingsKeys::webDatabaseDirectory};

// Tab identifiers the delegate's own rules name.
constexpr const char* articleTab = VelaTabTable::articleTab;
constexpr const char* liveTab = VelaTabTable::liveTab;
constexpr const char* weatherTab = VelaTabTable::weatherTab;
constexpr const char* feedbackTab = VelaTabTable::feedbackTab;

constexpr int headerViewTag = 123;
constexpr int customDrawnBarTag = 2;
constexpr const char* navigationBarBackground = "bg_navbar.png";

platform::Value loadApplicationPlist() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("velamorvik", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path);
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
    SettingsModel::resetSettingsValueForKey(SettingsKeys::appWentIntoBackgroundDate);

    std::string startDestination = articleTab;
    const Value& remoteNotification = launchOptions[launchOptionsRemoteNotificationKey];
    if (remoteNotification.isDictionary()) {
        startDestination = getNavigationControllerTitleFromDestination(
            RemoteNotification(remoteNotification).destination());
    }

    _defines = loadApplicationPlist();
    startTracker();

    _tabBarController = std::make_shared<CustomTabBarController>(_defines);
    _window = std::make_shared<platform::Window>(platform::Screen::mainScreen()->bounds());

    auto header = HeaderView::create(platform::Rect(0, 0, 100, 25), _defines);
    header->setTag(headerViewTag);
    header->setDelegate(std::weak_ptr<HeaderViewDelegate>(sharedAs<velaMorvikAppDelegate>()));
    _headerView = header;

    createTabs();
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
    platform::NotificationCenter::defaultCenter().addObserver(
        sharedAs<velaMorvikAppDelegate>(), platform::Device::OrientationDidChangeNotification,
        platform::bindWeak(sharedAs<velaMorvikAppDelegate>(), &velaMorvikAppDelegate::orientationChanged));

    registerForRemoteNotifications(application);
    return true;
}

void velaMorvikAppDelegate::upgradeUserPreferences() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    for (const char* key : staleWebStorageKeys) {
        Value stored = defaults->objectForKey(key);
        if (stored.isString() && !stored.stringRef().empty() &&
            !platform::FileManager::fileExists(stored.stringRef())) {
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
    if (!SettingsModel::getSettingsValueForKey(SettingsKeys::hasBeenRun).flag()) {
        auto defaults = platform::UserDefaults::standardUserDefaults();
        defaults->setBool(true, SettingsKeys::hasBeenRun);
        if (!tracker->trackEvent("Applikasjon", "First_launch", "", -1, &error)) {
            platform::Log::line("Feil: " + error.description());
        }
        defaults->synchronize();
    }
    if (!tracker->trackPageview("/splash", &error)) {
        platform::Log::line("Feil: " + error.description());
    }
}

// Every tab of the table, in its default order: its root screen, then its
// navigation stack.
void velaMorvikAppDelegate::createTabs() {
    TabDescription::Launch launch{_defines, _headerView, weak_from_this()};
    _tabs.clear();
    for (const TabDescription& description : VelaTabTable::tabs()) {
        auto root = description.makeRootScreen(launch);
        _tabs.push_back(Tab{&description, root, makeNavigationController(description, root)});
    }
}

std::shared_ptr<platform::NavigationController> velaMorvikAppDelegate::makeNavigationController(
    const TabDescription& tab, const std::shared_ptr<platform::ViewController>& root) {
    auto navigation = std::make_shared<platform::NavigationController>(root);
    navigation->setTitle(tab.identifier);
    navigation->setDelegate(sharedAs<velaMorvikAppDelegate>());
    navigation->setTabBarItem(std::make_shared<platform::TabBarItem>(platform::localizedString(tab.title),
                                                                     platform::Image::named(tab.icon), 0));
    if (tab.tinted) {
        auto bar = navigation->navigationBar();
        bar->setBarStyle(platform::BarStyle::Default);
        bar->setTintColor(navigationTintColor());
    }
    return navigation;
}

std::vector<std::shared_ptr<platform::NavigationController>>
velaMorvikAppDelegate::navigationControllersInDefaultOrder() const {
    std::vector<std::shared_ptr<platform::NavigationController>> navigations;
    for (const Tab& tab : _tabs) {
        navigations.push_back(tab.navigation);
    }
    return navigations;
}

const velaMorvikAppDelegate::Tab* velaMorvikAppDelegate::tabWithIdentifier(const std::string& identifier) const {
    for (const Tab& tab : _tabs) {
        if (tab.description->identifier == identifier) {
            return &tab;
        }
    }
    return nullptr;
}

std::shared_ptr<platform::NavigationController> velaMorvikAppDelegate::navigationControllerOf(
    const std::string& identifier) const {
    const Tab* tab = tabWithIdentifier(identifier);
    return tab ? tab->navigation : nullptr;
}

template <class Screen>
std::shared_ptr<Screen> velaMorvikAppDelegate::rootScreen(const std::string& identifier) const {
    const Tab* tab = tabWithIdentifier(identifier);
    return tab ? std::dynamic_pointer_cast<Screen>(tab->root) : nullptr;
}

std::shared_ptr<WebArticleRootViewController> velaMorvikAppDelegate::webArticleViewController() const {
    return rootScreen<WebArticleRootViewController>(VelaTabTable::articleTab);
}

std::shared_ptr<ArticleRootViewController> velaMorvikAppDelegate::blogListViewController() const {
    return rootScreen<ArticleRootViewController>(VelaTabTable::blogTab);
}

std::shared_ptr<VideoRootViewController> velaMorvikAppDelegate::videoRootController() const {
    return rootScreen<VideoRootViewController>(VelaTabTable::videoTab);
}

std::shared_ptr<OnDemandRootViewController> velaMorvikAppDelegate::onDemandRootController() const {
    return rootScreen<OnDemandRootViewController>(VelaTabTable::onDemandTab);
}

std::shared_ptr<LiveStreamRootViewController> velaMorvikAppDelegate::view3() const {
    return rootScreen<LiveStreamRootViewController>(VelaTabTable::liveTab);
}

std::shared_ptr<MoreAppsViewController> velaMorvikAppDelegate::moreAppsViewController() const {
    return rootScreen<MoreAppsViewController>(VelaTabTable::moreAppsTab);
}

std::shared_ptr<AboutViewController> velaMorvikAppDelegate::aboutViewController() const {
    return rootScreen<AboutViewController>(VelaTabTable::aboutTab);
}

std::shared_ptr<WeatherViewController> velaMorvikAppDelegate::weatherViewController() const {
    return rootScreen<WeatherViewController>(VelaTabTable::weatherTab);
}

std::shared_ptr<TipUsViewController> velaMorvikAppDelegate::tipUsViewController() const {
    return rootScreen<TipUsViewController>(VelaTabTable::tipUsTab);
}

std::shared_ptr<ShareViewController> velaMorvikAppDelegate::feedbackViewController() const {
    return rootScreen<ShareViewController>(VelaTabTable::feedbackTab);
}

std::shared_ptr<VelaPushProductListViewController> velaMorvikAppDelegate::pushViewController() const {
    return rootScreen<VelaPushProductListViewController>(VelaTabTable::pushTab);
}

void velaMorvikAppDelegate::orderTabs() {
    auto tabs = navigationControllersInDefaultOrder();
    std::vector<std::string> defaultOrder;
    for (const auto& tab : tabs) {
        defaultOrder.push_back(tab->title());
    }
    TabBarOrder order = TabBarOrder::restore(defaultOrder,
                                             SettingsModel::getSettingsValueForKey(SettingsKeys::tabBarOrder));
    std::vector<std::shared_ptr<platform::ViewController>> ordered;
    for (const auto& identifier : order.identifiers) {
        auto tab = std::find_if(tabs.begin(), tabs.end(),
                                [&](const auto& candidate) { return candidate->title() == identifier; });
        ordered.push_back(*tab);
    }
    if (order.appendedMissingTabs) {
        SettingsModel::setSettingsValueForKey(SettingsKeys::tabBarOrder, TabBarOrder::valueOf(order.identifiers));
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
        index = static_cast<int>(SettingsModel::getSettingsValueForKey(SettingsKeys::activeTab).integer());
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
    SettingsModel::setSettingsValueForKey(SettingsKeys::appWentIntoBackgroundDate, platform::Clock::now());
}

void velaMorvikAppDelegate::applicationDidBecomeActive(platform::Application& application) {
    _isHibernating = false;
    Value wentAway = SettingsModel::getSettingsValueForKey(SettingsKeys::appWentIntoBackgroundDate);
    if (wentAway.isDate() && wentAway.date().timeIntervalSince1970() + absenceBeforeHomePageRefresh <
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
        const TabDescription* tab = selected ? VelaTabTable::tabWithIdentifier(selected->title()) : nullptr;
        bool remembered = !tab || tab->rememberedAtTermination;
        if (selected && index >= 0 && index < count && remembered) {
            SettingsModel::setSettingsValueForKey(SettingsKeys::activeTab, index);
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
        webArticleViewController()->goToArticleId(*articleId);
    } else if (auto progId = notification.progId()) {
        if (auto number = VideoScreenSupport::progIdFromText(*progId)) {
            playback()->expectStreamFor(*number, onDemandRootController());
        }
        onDemandRootController()->playProgId(*progId);
    } else if (auto url = notification.url()) {
        webArticleViewController()->goToURL(*url);
    }
}

void velaMorvikAppDelegate::didReceiveLocalNotification(platform::Application& application, const Value& notification) {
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

bool velaMorvikAppDelegate::shouldSelectViewController(
    platform::TabBarController& tabBarController, const std::shared_ptr<platform::ViewController>& viewController) {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(viewController);
    if (navigation && !navigation->viewControllers().empty() &&
        std::dynamic_pointer_cast<WeatherViewController>(navigation->viewControllers().front())) {
        resetWeatherToStartPage();
    }
    return true;
}

void velaMorvikAppDelegate::resetWeatherToStartPage() {
    if (auto weather = weatherViewController()) {
        weather->setURL(_defines["weather"]["rootURL"].string());
    }
}

// The tab bar does not ask before a tab listed under More is chosen: the More
// list lends it the tab's screens, and the first of them coming onto the More
// stack (not back to its top) is the sign of the choice.
bool velaMorvikAppDelegate::isWeatherChosenFromMoreList(
    platform::NavigationController& navigationController,
    const std::shared_ptr<platform::ViewController>& viewController) const {
    if (_openingWeatherFromHeader || !_tabBarController ||
        &navigationController != _tabBarController->moreNavigationController().get()) {
        return false;
    }
    auto weather = weatherViewController();
    if (!weather || viewController != weather) {
        return false;
    }
    const auto& stack = navigationController.viewControllers();
    return std::find(stack.begin(), stack.end(), viewController) == stack.end();
}

void velaMorvikAppDelegate::didSelectViewController(platform::TabBarController& tabBarController,
                                                    const std::shared_ptr<platform::ViewController>& viewController) {
    auto more = tabBarController.moreNavigationController();
    if (viewController && viewController == navigationControllerOf(articleTab)) {
        webArticleViewController()->goToStartPage();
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
    if (isWeatherChosenFromMoreList(navigationController, viewController)) {
        resetWeatherToStartPage();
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
    auto activeTab = SettingsModel::getSettingsValueForKey(SettingsKeys::activeTab).integer();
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
    SettingsModel::setSettingsValueForKey(SettingsKeys::tabBarOrder, TabBarOrder::valueOf(identifiers));
    for (std::size_t position = 0; position < identifiers.size(); ++position) {
        if (!_activeTabTitle.empty() && identifiers[position] == _activeTabTitle) {
            SettingsModel::setSettingsValueForKey(SettingsKeys::activeTab, static_cast<int>(position));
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
    weatherViewController()->setURL(urlString);
    int index = indexOfTab(weatherTab);
    if (index >= 0) {
        _openingWeatherFromHeader = true;
        _tabBarController->setSelectedIndex(index);
        _openingWeatherFromHeader = false;
    }
}

std::shared_ptr<platform::TabBarController> velaMorvikAppDelegate::applicationTabBarController() const {
    return _tabBarController;
}

void velaMorvikAppDelegate::showAndRefreshHomePage() {
    int index = indexOfTab(articleTab);
    if (index >= 0) {
        _tabBarController->setSelectedIndex(index);
    }
    webArticleViewController()->goToStartPage();
}

void velaMorvikAppDelegate::openFeedbackEmail() {
    const Value& email = _defines["feedbackEmail"];
    auto feedback = feedbackViewController();
    feedback->setModalEmail(true);
    feedback->setValuesForEmail("Feedback", email["subject"].string(),
                                platform::localizedString(email["footer"].string()), email["email"].string(), "",
                                _tabBarController);
    feedback->email(_tabBarController);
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
        auto live = view3();
        live->setStreamUrl(streamURL);
        auto selected = _tabBarController->selectedViewController();
        if (selected && selected->title() == liveTab) {
            live->startLive();
        }
        return;
    }
    playback()->playStreamURL(streamURL, progId);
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
