/*
 * On launch, SampleDelegate wraps each of six root controllers in a NavigationController with a
 * tab item and hands them to a TabBarController whose delegate it is. Application lifecycle and
 * tab delegate callbacks append lines to its events list, and a tab can be refused by title.
 * StoriesController pushes a ParagraphsController for the chosen row and counts cells asked,
 * refreshes and pressed alert buttons. Tests read those public fields to check what happened.
 */
#pragma once

// A small application made only of toolkit pieces, driven by the tests as a
// reader would: six tabs (so that two are listed under More), a story list
// that pushes a table screen, a refresh by pulling that ends in an alert, and
// a settings screen with a switch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"

namespace sample {

using namespace platform;

// A grouped table with two sections: two paragraph rows under "Text" and one row under "Related"
// pointing back to the story.
class ParagraphsController : public TableViewController {
public:
    explicit ParagraphsController(const std::string& story) : TableViewController(TableView::Style::Grouped) {
        setTitle(story);
    }
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 2 : 1; }
    std::string titleForHeaderInSection(TableView&, int section) override { return section == 0 ? "Text" : "Related"; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Paragraph");
        // Dequeueing gives nothing when no cell is free for reuse. A new cell is made with the
        // same identifier so the table can hand it out again later.
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Paragraph");
        }
        // Rows count from one, so row 0 reads "Paragraph 1", and the Related row reads "More from
        // Story 3" for a controller titled "Story 3".
        cell->textLabel()->setText(indexPath.section == 0 ? "Paragraph " + std::to_string(indexPath.row + 1)
                                                          : "More from " + title());
        return cell;
    }
};

// A 30-row story list that is refreshed either by its Refresh button or by pulling down. Both
// paths show the same alert, with this controller as the alert's delegate.
class StoriesController : public TableViewController, public AlertViewDelegate {
public:
    StoriesController() { setTitle("News"); }

    void viewDidLoad() override {
        // The Refresh button targets this controller's refresh through a shared pointer to itself.
        auto self = sharedAs<StoriesController>();
        navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
            BarButtonItem::SystemItem::Refresh, TargetAction(self, &StoriesController::refresh)));
        navigationItem()->setBackBarButtonItem(
            std::make_shared<BarButtonItem>("Stories", BarButtonItem::Style::Plain, TargetAction()));
    }
    int numberOfRowsInSection(TableView&, int) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        // Counts every call, so tests can see how many rows the table actually built.
        ++cellsAsked;
        auto cell = table.dequeueReusableCellWithIdentifier("Story");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, "Story");
        }
        cell->textLabel()->setText("Story " + std::to_string(indexPath.row + 1));
        // Even rows (Story 1, Story 3, …) read "Sport" and odd rows read "Weather".
        cell->detailTextLabel()->setText(indexPath.row % 2 == 0 ? "Sport" : "Weather");
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        auto paragraphs = std::make_shared<ParagraphsController>("Story " + std::to_string(indexPath.row + 1));
        // Held weakly, so this record does not keep the pushed screen alive once it is popped.
        lastPushed = paragraphs;
        navigationController()->pushViewController(paragraphs, true);
    }
    void scrollViewDidEndDragging(ScrollView& scrollView, bool) override {
        // Pulling counts only when released at least 65 points above the top: an offset of -65
        // refreshes, while -64 does not.
        if (scrollView.contentOffset().y <= -65) {
            refresh();
        }
    }
    void refresh() {
        ++refreshes;
        // A "Refreshed" alert with "Nothing new." and a single OK button; each refresh shows a new
        // one.
        auto alert = std::make_shared<AlertView>("Refreshed", "Nothing new.", sharedAs<StoriesController>(), "OK");
        alert->show();
    }
    void clickedButtonAtIndex(AlertView& alert, int index) override {
        // Records the title of the button pressed, e.g. "OK".
        pressed.push_back(alert.buttonTitleAtIndex(index));
    }

    int cellsAsked = 0;
    int refreshes = 0;
    std::vector<std::string> pressed;
    std::weak_ptr<ViewController> lastPushed;
};

// Its label and switch are only built in viewDidLoad, so toggle stays null until the view has
// loaded.
class SettingsController : public ViewController {
public:
    SettingsController() { setTitle("Settings"); }
    void viewDidLoad() override {
        auto label = std::make_shared<Label>(Rect(20, 20, 200, 21));
        label->setText("Notifications");
        view()->addSubview(label);
        toggle = std::make_shared<Switch>(Rect(220, 17, 79, 27));
        view()->addSubview(toggle);
    }
    std::shared_ptr<Switch> toggle;
};

class PlainController : public ViewController {
public:
    // Its label reads "This is " followed by the title, e.g. "This is Blog".
    explicit PlainController(const std::string& title) { setTitle(title); }
    void viewDidLoad() override {
        auto label = std::make_shared<Label>(Rect(20, 20, 280, 21));
        label->setText("This is " + title());
        view()->addSubview(label);
    }
};

class SampleDelegate : public Object, public ApplicationDelegate, public TabBarControllerDelegate {
public:
    // A 30-point icon named after the tab ("tab_Blog.png"); the About tab has none.
    static std::shared_ptr<Image> tabIcon(const std::string& title) {
        // About gets no icon, so its tab item is made with a null image.
        if (title == "About") {
            return nullptr;
        }
        // 30 × 30 pixels at 4 bytes each, every byte 255.
        auto icon = std::make_shared<Image>(30, 30, std::vector<std::uint8_t>(30 * 30 * 4, 255));
        icon->setName("tab_" + title + ".png");
        return icon;
    }
    bool didFinishLaunchingWithOptions(Application&, const Value&) override {
        events.push_back("launch");
        window = std::make_shared<Window>();
        tabs = std::make_shared<TabBarController>();
        stories = std::make_shared<StoriesController>();
        settings = std::make_shared<SettingsController>();
        // This order is the tab order.
        std::vector<std::shared_ptr<ViewController>> roots = {stories,
                                                              settings,
                                                              std::make_shared<PlainController>("Live"),
                                                              std::make_shared<PlainController>("Blog"),
                                                              std::make_shared<PlainController>("Weather"),
                                                              std::make_shared<PlainController>("About")};
        std::vector<std::shared_ptr<ViewController>> tabControllers;
        for (const auto& root : roots) {
            auto navigation = std::make_shared<NavigationController>(root);
            // Tab controllers are titled with a "Tab" suffix, e.g. "NewsTab" for the stories list.
            // That suffixed title is what the tab delegate callbacks log and compare.
            navigation->setTitle(root->title() + "Tab");
            navigation->setTabBarItem(std::make_shared<TabBarItem>(root->title(), tabIcon(root->title()), 0));
            tabControllers.push_back(navigation);
        }
        tabs->setViewControllers(tabControllers);
        // The tab bar reports selections and customizing back to this same object.
        tabs->setDelegate(sharedAs<SampleDelegate>());
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        return true;
    }
    void applicationWillResignActive(Application&) override { events.push_back("will resign active"); }
    void applicationDidEnterBackground(Application&) override { events.push_back("did enter background"); }
    void applicationWillEnterForeground(Application&) override { events.push_back("will enter foreground"); }
    void applicationDidBecomeActive(Application&) override { events.push_back("did become active"); }
    void applicationWillTerminate(Application&) override { events.push_back("will terminate"); }

    bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>& chosen) override {
        events.push_back("should select " + chosen->title());
        // Refuses a tab whose controller title equals refusedTab, so refusing the Live tab needs
        // "LiveTab".
        return chosen->title() != refusedTab;
    }
    void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>& chosen) override {
        events.push_back("did select " + chosen->title());
    }
    void willBeginCustomizingViewControllers(TabBarController&,
                                             const std::vector<std::shared_ptr<ViewController>>&) override {
        events.push_back("will begin customizing");
    }
    void willEndCustomizingViewControllers(TabBarController&, const std::vector<std::shared_ptr<ViewController>>& order,
                                           bool changed) override {
        // Joins the controller titles with commas, e.g. "will end customizing changed
        // NewsTab,LiveTab,SettingsTab,…".
        std::string names;
        for (const auto& controller : order) {
            names += (names.empty() ? "" : ",") + controller->title();
        }
        events.push_back(std::string("will end customizing ") + (changed ? "changed " : "unchanged ") + names);
    }

    // One line per lifecycle or tab callback, in the order they were called.
    std::vector<std::string> events;
    std::string refusedTab;
    std::shared_ptr<Window> window;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<StoriesController> stories;
    std::shared_ptr<SettingsController> settings;
};

}  // namespace sample
