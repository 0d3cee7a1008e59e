/*
 * Implements the launched-application fixture. It sets the language before each test, launches a
 * new delegate through the shared application, settles, and tears down in order. It also provides
 * helpers that read the screen's text description (the tab bar line and the More list rows), read
 * the tabs' titles from the tab bar controller, read and write user defaults, and deliver a
 * notification while the application is in the background.
 */
#include "LaunchedApplication.h"

#include <sstream>

#include "Classes/shell/CustomTabBarController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TabBarController.h"
#include "tracker/GANTracker.h"

using namespace platform;

void LaunchedApplicationTest::SetUp() { Localization::setLanguage("en"); }

void LaunchedApplicationTest::TearDown() {
    // Pending work is run out while the delegate still exists, and only then is it released and
    // the tracker stopped.
    settle();
    app.reset();
    GANTracker::sharedTracker()->stopTracker();
}

void LaunchedApplicationTest::launch(const Value& launchOptions) {
    app = std::make_shared<velaMorvikAppDelegate>();
    // An ASSERT inside a void helper only leaves this function, so a caller continues after a
    // failed launch unless it checks for failures itself.
    ASSERT_TRUE(Application::sharedApplication()->launch(app, launchOptions));
    settle();
}

void LaunchedApplicationTest::terminate() {
    Application::sharedApplication()->terminate();
    // Settling after terminate lets termination work finish before the delegate is dropped.
    settle();
    app.reset();
    // What a new process finds: shared instances as made, in the test's language.
    TestEnvironment::resetSharedInstances();
    Localization::setLanguage("en");
    GANTracker::sharedTracker()->stopTracker();
}

void LaunchedApplicationTest::relaunch(const Value& launchOptions) {
    terminate();
    // The home is restarted between terminate and launch, so the next launch uses the same home.
    home.restart();
    launch(launchOptions);
}

std::string LaunchedApplicationTest::screen() { return ScreenText::describe(); }

std::string LaunchedApplicationTest::tabBarLine() {
    std::istringstream lines(screen());
    std::string line;
    while (std::getline(lines, line)) {
        // The first line starting with "tab bar:" is returned; if no line matches, the result is
        // empty.
        if (line.rfind("tab bar:", 0) == 0) {
            return line;
        }
    }
    return "";
}

std::vector<std::string> LaunchedApplicationTest::moreListRows() {
    std::vector<std::string> rows;
    if (!Interaction::selectTab(platformString("More"))) {
        ADD_FAILURE() << "no More tab";
        return rows;
    }
    std::istringstream lines(screen());
    std::string line;
    while (std::getline(lines, line)) {
        auto start = line.find("row \"");
        if (start != std::string::npos) {
            // Skipping the five characters of `row "` leaves start on the title. For a line
            // holding `row "Blog"`, the substring runs to the next quote and yields Blog.
            start += 5;
            rows.push_back(line.substr(start, line.find('"', start) - start));
        }
    }
    return rows;
}

std::vector<std::string> LaunchedApplicationTest::tabIdentifiers() const {
    std::vector<std::string> identifiers;
    for (const auto& tab : app->tabBarController()->viewControllers()) {
        // The identifiers are the view controllers' titles, in the tab bar controller's current
        // order.
        identifiers.push_back(tab->title());
    }
    return identifiers;
}

std::string LaunchedApplicationTest::selectedTabIdentifier() const {
    auto selected = app->tabBarController()->selectedViewController();
    // Gives the empty string when no tab is selected.
    return selected ? selected->title() : "";
}

Value LaunchedApplicationTest::storedValue(const std::string& key) const {
    // A new UserDefaults is opened on the home's preferences file for each read, so it sees only
    // what has reached disk.
    return UserDefaults(home.preferencesPath()).objectForKey(key);
}

void LaunchedApplicationTest::storeValue(const std::string& key, const Value& value) const {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setObject(value, key);
    // Synchronizing writes the value to disk, so it is there before the next launch.
    defaults->synchronize();
}

void LaunchedApplicationTest::openNotification(const Value& payload) {
    auto application = Application::sharedApplication();
    application->enterBackground();
    application->receiveRemoteNotification(payload);
    application->enterForeground();
    settle();
}
