/*
 * Implements the application shell's behaviour. At launch it cleans stale preferences, reads the
 * bundled plist into _defines, starts the tracker, builds the tab bar, header view and tabs, asks
 * the stream resolver for the live program and shows the window. After that the platform calls it
 * as the application, tab bar and navigation delegate. Those callbacks keep _currentViewController
 * on the screen being shown, send the News and Weather tabs back to their start pages, open the
 * feedback e-mail and route notifications. _isHibernating decides whether a notification may
 * navigate. Playback is built on first use and finds its presenting screen through
 * _currentViewController.
 */
#include "Classes/shell/velaMorvikAppDelegate.h"

#include <algorithm>

#include "Classes/blog/ArticleRootViewController.h"
#include "Classes/news/HeaderView.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/push/VelaPushProductListViewController.h"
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
#include "Classes/shell/VelaNavigationBarDrawing.h"
#include "Classes/shell/VelaPushNotifications.h"
#include "Classes/shell/VelaStreamPlayback.h"
#include "Classes/shell/VelaTabTable.h"
#include "Classes/shell/VelaTabs.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "Classes/programs/OnDemandRootViewController.h"
#include "Classes/video/VideoRootViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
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

// User-defaults keys that hold web storage paths. upgradeUserPreferences drops an entry only when
// its stored path no longer exists on disk.
constexpr const char* staleWebStorageKeys[] = {SettingsKeys::webKitLocalStorageDatabasePath,
                                               SettingsKeys::webDatabaseDirectory};

// Tab identifiers the delegate's own rules name.
constexpr const char* articleTab = VelaTabTable::articleTab;
constexpr const char* liveTab = VelaTabTable::liveTab;
constexpr const char* weatherTab = VelaTabTable::weatherTab;
// feedbackTab is matched in two ways: against VelaTabs::identifierOf in didSelectViewController,
// and against a shown screen's title in willShowViewController.
constexpr const char* feedbackTab = VelaTabTable::feedbackTab;

constexpr int headerViewTag = 123;

// Reads velamorvik.plist from the main bundle as a dictionary. It becomes _defines, from which the
// analytics id, weather root URL, feedback e-mail values and tint colour are read.
platform::Value loadApplicationPlist() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("velamorvik", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path);
}

}  // namespace

// _tabs exists from construction on, but the tabs themselves are only built during launch.
velaMorvikAppDelegate::velaMorvikAppDelegate() : _tabs(std::make_unique<VelaTabs>()) {}

// The tracker is stopped only if it was started, so a delegate destroyed before launch leaves the
// tracker alone.
velaMorvikAppDelegate::~velaMorvikAppDelegate() {
    auto tracker = GANTracker::sharedTracker();
    if (tracker->isStarted()) {
        tracker->stopTracker();
    }
}

// MARK: - Launch

bool velaMorvikAppDelegate::didFinishLaunchingWithOptions(platform::Application& application,
                                                          const Value& launchOptions) {
    // Runs first, before anything below reads the user defaults.
    upgradeUserPreferences();

    _isHibernating = false;
    // Clears any background date left from an earlier run, so the first applicationDidBecomeActive
    // finds no date and does not jump to the home page.
    SettingsModel::resetSettingsValueForKey(SettingsKeys::appWentIntoBackgroundDate);

    // The News tab is the default start. When the application was opened from a notification
    // dictionary, its destination is mapped through PushDestination to a tab title instead.
    std::string startDestination = articleTab;
    const Value& remoteNotification = launchOptions[launchOptionsRemoteNotificationKey];
    if (remoteNotification.isDictionary()) {
        startDestination = getNavigationControllerTitleFromDestination(
            RemoteNotification(remoteNotification).destination());
    }

    // Loaded before startTracker and the tab bar, since both read from _defines.
    _defines = loadApplicationPlist();
    startTracker();

    _tabBarController = std::make_shared<CustomTabBarController>(_defines);
    _window = std::make_shared<platform::Window>(platform::Screen::mainScreen()->bounds());

    auto header = HeaderView::create(platform::Rect(0, 0, 100, 25), _defines);
    header->setTag(headerViewTag);
    // The header holds the delegate only through a weak_ptr, so it does not keep the delegate
    // alive.
    header->setDelegate(std::weak_ptr<HeaderViewDelegate>(sharedAs<velaMorvikAppDelegate>()));
    _headerView = header;

    _tabs->create(TabDescription::Launch{_defines, _headerView, weak_from_this()}, sharedAs<velaMorvikAppDelegate>(),
                  navigationTintColor());
    auto resolver = VelaStreamResolver::sharedResolver();
    // The receiver is set before the request, so the resolved live stream can come back through
    // playStreamURL.
    resolver->setReceiver(sharedAs<velaMorvikAppDelegate>());
    resolver->resolveStreamForProgId(VelaStreamResolver::liveProgId);

    // The tabs are placed in the reader's saved order before the More list is prepared and before
    // the start tab is selected by identifier.
    _tabs->placeInSavedOrder(*_tabBarController);
    VelaTabs::prepareMoreNavigationController(*_tabBarController, sharedAs<velaMorvikAppDelegate>(),
                                              navigationTintColor());
    VelaTabs::selectStartTab(*_tabBarController, startDestination);

    // Seeds the current screen with the selected tab, so playback has a screen to present from
    // before the reader picks any tab.
    _currentViewController = _tabBarController->selectedViewController();
    _tabBarController->setDelegate(sharedAs<velaMorvikAppDelegate>());

    _window->setBackgroundColor(navigationTintColor());
    _window->setRootViewController(_tabBarController);
    _window->makeKeyAndVisible();

    auto device = platform::Device::currentDevice();
    device->beginGeneratingDeviceOrientationNotifications();
    // The observer is bound weakly, and orientationChanged acts only when playback already exists.
    platform::NotificationCenter::defaultCenter().addObserver(
        sharedAs<velaMorvikAppDelegate>(), platform::Device::OrientationDidChangeNotification,
        platform::bindWeak(sharedAs<velaMorvikAppDelegate>(), &velaMorvikAppDelegate::orientationChanged));

    // Registration comes last. The token arrives later in
    // didRegisterForRemoteNotificationsWithDeviceToken.
    VelaPushNotifications::registerForRemoteNotifications(application);
    return true;
}

void velaMorvikAppDelegate::upgradeUserPreferences() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    for (const char* key : staleWebStorageKeys) {
        Value stored = defaults->objectForKey(key);
        // Only a non-empty string naming a missing file is removed. Absent, non-string or empty
        // values, and paths that still exist, are kept.
        if (stored.isString() && !stored.stringRef().empty() &&
            !platform::FileManager::fileExists(stored.stringRef())) {
            defaults->removeObjectForKey(key);
            platform::Log::line("deleting " + stored.stringRef());
        }
    }
    // Synchronizes even when nothing was removed.
    defaults->synchronize();
}

void velaMorvikAppDelegate::startTracker() {
    auto tracker = GANTracker::sharedTracker();
    // The account id comes from _defines, so startTracker must run after the plist is loaded.
    tracker->startTrackerWithAccountID(_defines["googleAnalyticsId"].string(), trackerDispatchPeriod,
                                       sharedAs<velaMorvikAppDelegate>());
    GANTrackerError error;
    // First launch is detected by the hasBeenRun flag. The flag is set before the event is sent,
    // so a failed event is never retried on a later launch.
    if (!SettingsModel::getSettingsValueForKey(SettingsKeys::hasBeenRun).flag()) {
        auto defaults = platform::UserDefaults::standardUserDefaults();
        defaults->setBool(true, SettingsKeys::hasBeenRun);
        // The event value is passed as -1. A failure is only logged.
        if (!tracker->trackEvent("Applikasjon", "First_launch", "", -1, &error)) {
            platform::Log::line("Feil: " + error.description());
        }
        defaults->synchronize();
    }
    // The splash page view is recorded on every launch, not just the first.
    if (!tracker->trackPageview("/splash", &error)) {
        platform::Log::line("Feil: " + error.description());
    }
}

std::vector<std::shared_ptr<platform::NavigationController>>
velaMorvikAppDelegate::navigationControllersInDefaultOrder() const {
    return _tabs->navigationControllersInDefaultOrder();
}

// Forwards to _tabs. The accessors below each name one VelaTabTable identifier, and per the
// declaration the result is empty when that tab's root is not of the requested type.
template <class Screen>
std::shared_ptr<Screen> velaMorvikAppDelegate::rootScreen(const std::string& identifier) const {
    return _tabs->rootScreen<Screen>(identifier);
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

// Returns the Live tab's root screen. playStreamURL passes it to playback.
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

// MARK: - Life cycle

void velaMorvikAppDelegate::applicationWillResignActive(platform::Application& application) {
    // Marks the application inactive and stamps the time, which applicationDidBecomeActive
    // measures the absence from.
    _isHibernating = true;
    SettingsModel::setSettingsValueForKey(SettingsKeys::appWentIntoBackgroundDate, platform::Clock::now());
}

void velaMorvikAppDelegate::applicationDidBecomeActive(platform::Application& application) {
    _isHibernating = false;
    Value wentAway = SettingsModel::getSettingsValueForKey(SettingsKeys::appWentIntoBackgroundDate);
    // Refreshes the home page when the stored date plus 1800 seconds lies before now. Example:
    // leaving at 1000 and returning at 2900 gives 2800 < 2900, so the page refreshes; returning at
    // 2700 does not. A missing, non-date value skips the refresh.
    if (wentAway.isDate() && wentAway.date().timeIntervalSince1970() + absenceBeforeHomePageRefresh <
                                 platform::Clock::now().timeIntervalSince1970()) {
        showAndRefreshHomePage();
    }
}

void velaMorvikAppDelegate::applicationWillTerminate(platform::Application& application) {
    // The selected tab is remembered only when launch built a tab bar. The defaults are then
    // synchronized so the tab survives the process.
    if (_tabBarController) {
        VelaTabs::rememberSelectedTab(*_tabBarController);
    }
    platform::UserDefaults::standardUserDefaults()->synchronize();
}

// MARK: - Notifications

void velaMorvikAppDelegate::didReceiveRemoteNotification(platform::Application& application, const Value& userInfo) {
    // A notification navigates only while the application is inactive, such as when the reader
    // opens it from outside; one arriving while active is ignored. Passing playback().controller()
    // builds playback if it does not exist yet.
    if (!_isHibernating || !_tabBarController) {
        return;
    }
    VelaPushNotifications::open(RemoteNotification(userInfo), {*_tabBarController, *_tabs, playback().controller()});
}

void velaMorvikAppDelegate::didReceiveLocalNotification(platform::Application& application, const Value& notification) {
    // Local notifications take the same path with their "userInfo" entry, so the same
    // inactive-only rule applies.
    didReceiveRemoteNotification(application, notification["userInfo"]);
}

void velaMorvikAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                             const platform::Data& token) {
    // The action holds the delegate weakly and calls registerForPushProducts once a product list
    // is handed back.
    _pushNotifications.didRegisterWithDeviceToken(
        token, VelaPushProductListAction(std::weak_ptr<velaMorvikAppDelegate>(sharedAs<velaMorvikAppDelegate>()),
                                         &velaMorvikAppDelegate::registerForPushProducts));
}

void velaMorvikAppDelegate::registerForPushProducts(const VelaPushProductList& products) {
    _pushNotifications.registerForPushProducts(products);
}

bool velaMorvikAppDelegate::handleOpenURL(platform::Application& application, const std::string& url) {
    // Addresses opened in the application come back from the Facebook sign-in.
    auto facebook = ShareViewController::sharedShareViewController()->theFacebook();
    // Returns false when there is no Facebook object, leaving the URL unhandled.
    return facebook && facebook->handleOpenURL(url);
}

// MARK: - Tabs

bool velaMorvikAppDelegate::shouldSelectViewController(
    platform::TabBarController& tabBarController, const std::shared_ptr<platform::ViewController>& viewController) {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(viewController);
    // Selection is never refused. The hook is used only to send a Weather tab back to its root URL
    // when the reader picks it from the tab bar.
    if (navigation && !navigation->viewControllers().empty() &&
        std::dynamic_pointer_cast<WeatherViewController>(navigation->viewControllers().front())) {
        resetWeatherToStartPage();
    }
    return true;
}

void velaMorvikAppDelegate::resetWeatherToStartPage() {
    if (auto weather = weatherViewController()) {
        // Does nothing when no Weather screen exists.
        weather->setURL(_defines["weather"]["rootURL"].string());
    }
}

// The tab bar does not ask before a tab listed under More is chosen: the More
// list lends it the tab's screens, and the first of them coming onto the More
// stack (not back to its top) is the sign of the choice.
bool velaMorvikAppDelegate::isWeatherChosenFromMoreList(
    platform::NavigationController& navigationController,
    const std::shared_ptr<platform::ViewController>& viewController) const {
    // While the header is opening Weather, this answers false, so the URL the header just set is
    // not replaced by the root URL.
    if (_openingWeatherFromHeader || !_tabBarController ||
        &navigationController != _tabBarController->moreNavigationController().get()) {
        return false;
    }
    auto weather = weatherViewController();
    if (!weather || viewController != weather) {
        return false;
    }
    const auto& stack = navigationController.viewControllers();
    // True only when the Weather screen is not yet on the More stack, meaning it is being pushed
    // rather than returned to.
    return std::find(stack.begin(), stack.end(), viewController) == stack.end();
}

void velaMorvikAppDelegate::didSelectViewController(platform::TabBarController& tabBarController,
                                                    const std::shared_ptr<platform::ViewController>& viewController) {
    auto more = tabBarController.moreNavigationController();
    // Reselecting News also sends the article screen back to its start page.
    if (viewController && viewController == _tabs->navigationControllerOf(articleTab)) {
        webArticleViewController()->goToStartPage();
    }
    if (viewController == more) {
        // Adds the logo home button to the More list only once, when its left item is still empty.
        if (auto list = more->topViewController(); list && !list->navigationItem()->leftBarButtonItem()) {
            list->navigationItem()->setLeftBarButtonItem(VelaLogoHelper::createHomeButton());
        }
        auto bar = more->navigationBar();
        // The background picture is applied only on system 5.0 and later, while the custom redraw
        // runs on every version.
        if (SystemVersion::isAtLeast("5.0")) {
            VelaNavigationBarDrawing::setBackgroundPicture(*bar);
        }
        VelaNavigationBarDrawing::redrawAsCustomBar(*bar);
    }
    if (VelaTabs::identifierOf(viewController) == feedbackTab) {
        openFeedbackEmail();
    }
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(viewController);
    // For a tab's own navigation stack, the delegate records the top screen as current and becomes
    // that stack's delegate, so later pushes reach willShowViewController. The More controller is
    // skipped here.
    if (navigation && viewController != more && navigation->topViewController()) {
        _currentViewController = navigation->topViewController();
        navigation->setDelegate(sharedAs<velaMorvikAppDelegate>());
    }
    // The More bar is unhidden after every selection.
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
        VelaNavigationBarDrawing::setBackgroundPicture(*navigationController.navigationBar());
    }
    // Whatever is about to appear becomes the current screen, which is where playback will present
    // from.
    _currentViewController = viewController;
}

void velaMorvikAppDelegate::willBeginCustomizingViewControllers(
    platform::TabBarController& tabBarController,
    const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers) {
    _tabs->willBeginCustomizing(tabBarController, navigationTintColor());
}

void velaMorvikAppDelegate::willEndCustomizingViewControllers(
    platform::TabBarController& tabBarController,
    const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers, bool changed) {
    _tabs->willEndCustomizing(tabBarController, viewControllers, changed);
}

const std::string& velaMorvikAppDelegate::activeTabTitle() const { return _tabs->activeTabTitle(); }

// Static, so launch can map a notification's destination to a start tab.
std::string velaMorvikAppDelegate::getNavigationControllerTitleFromDestination(const std::string& destination) {
    return PushDestination::navigationControllerTitleForDestination(destination);
}

// MARK: - Operations for the screens

void velaMorvikAppDelegate::weatherClickedFromHeaderViewWithURLString(const std::string& urlString) {
    // The URL is set before switching, and it is set even when Weather is not in the tab bar and
    // no switch follows.
    weatherViewController()->setURL(urlString);
    int index = VelaTabs::indexOfTab(*_tabBarController, weatherTab);
    if (index >= 0) {
        // The flag is raised only for the duration of setSelectedIndex, so only the callbacks run
        // during that selection see it.
        _openingWeatherFromHeader = true;
        _tabBarController->setSelectedIndex(index);
        _openingWeatherFromHeader = false;
    }
}

std::shared_ptr<platform::TabBarController> velaMorvikAppDelegate::applicationTabBarController() const {
    return _tabBarController;
}

// The reader comes back to the News start page itself: an article opened
// over it before the absence is closed.
void velaMorvikAppDelegate::showAndRefreshHomePage() {
    // Selects News if it is in the tab bar, then closes anything pushed over the home screen
    // without animation before reloading its start page.
    int index = VelaTabs::indexOfTab(*_tabBarController, articleTab);
    if (index >= 0) {
        _tabBarController->setSelectedIndex(index);
    }
    auto home = webArticleViewController();
    if (auto navigation = home ? home->navigationController() : nullptr) {
        navigation->popToViewController(home, false);
    }
    home->goToStartPage();
}

void velaMorvikAppDelegate::openFeedbackEmail() {
    // Reads subject, localized footer and address from the plist's feedbackEmail entry. The mail
    // is shown modally from the tab bar.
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

VelaStreamPlayback& velaMorvikAppDelegate::playback() {
    if (!_playback) {
        std::weak_ptr<velaMorvikAppDelegate> weak = sharedAs<velaMorvikAppDelegate>();
        // The lambda captures the delegate weakly, so the playback the delegate owns does not keep
        // it alive. It reads _currentViewController at call time, and returns null once the
        // delegate is gone.
        _playback = std::make_unique<VelaStreamPlayback>([weak]() -> std::shared_ptr<platform::ViewController> {
            auto self = weak.lock();
            return self ? self->_currentViewController : nullptr;
        });
    }
    return *_playback;
}

void velaMorvikAppDelegate::playStreamURL(const std::string& streamURL, int progId) {
    auto selected = _tabBarController->selectedViewController();
    // The last argument is true only when the selected tab's title is the Live identifier.
    playback().playStreamURL(streamURL, progId, *view3(), selected && selected->title() == liveTab);
}

void velaMorvikAppDelegate::cancelVideoLoading() { playback().controller().cancelVideoLoading(); }

void velaMorvikAppDelegate::movieLoadStateDidChange(const platform::Notification& notification) {
    playback().controller().movieLoadStateDidChange(notification);
}

void velaMorvikAppDelegate::moviePlayBackDidFinish(const platform::Notification& notification) {
    playback().controller().moviePlayBackDidFinish(notification);
}

void velaMorvikAppDelegate::orientationChanged() {
    // Rotations never create playback; they reach it only after a clip was asked for.
    if (_playback) {
        _playback->orientationChanged();
    }
}

std::shared_ptr<VelaPlaybackController> velaMorvikAppDelegate::existingPlayback() const {
    // This accessor and the three below it return null instead of building playback.
    return _playback ? _playback->existingController() : nullptr;
}

std::shared_ptr<VideoLoadingOverlay> velaMorvikAppDelegate::playerBackgroundView() const {
    auto playback = existingPlayback();
    return playback ? playback->playerBackgroundView() : nullptr;
}

std::shared_ptr<platform::MoviePlayerController> velaMorvikAppDelegate::controller() const {
    auto playback = existingPlayback();
    return playback ? playback->controller() : nullptr;
}

std::shared_ptr<platform::MoviePlayerViewController> velaMorvikAppDelegate::movieViewController() const {
    auto playback = existingPlayback();
    return playback ? playback->movieViewController() : nullptr;
}
