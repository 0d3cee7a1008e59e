// A window-wide view that takes touches stands between the reader's finger
// and everything behind it: every kind of touch the toolkit
// offers is refused, and nothing behind reacts.

#include "platform/ui/TouchBlocker.h"

#include <gtest/gtest.h>

#include <functional>

#include "ToolkitFixture.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// A list with a button and a field above its rows and a button in its bar,
// counting what reaches it.
class FormScreen : public TableViewController {
public:
    // Only the title is set here; the header, button, field and bar button are built in
    // viewDidLoad once the table view exists.
    FormScreen() { setTitle("Form"); }

    // Builds an 80-point header holding the button (y 5 to 35) above the field (y 45 to 75), so
    // both sit above the rows, and puts a Done-style Send item on the right of the navigation bar.
    // self is taken as a shared pointer to this screen so it can be the target of both actions;
    // press and send only bump counters, which the tests read to see whether a touch got through.
    void viewDidLoad() override {
        auto self = sharedAs<FormScreen>();
        auto header = std::make_shared<View>(Rect(0, 0, 320, 80));
        button = std::make_shared<Button>(Button::Type::RoundedRect);
        button->setFrame(Rect(10, 5, 100, 30));
        button->setTitle("Press", ControlState::Normal);
        // Only TouchUpInside counts, so pressed becomes 1 only for a complete tap and stays 0 for
        // a touch that was refused.
        button->addTarget(TargetAction(self, &FormScreen::press), ControlEvents::TouchUpInside);
        header->addSubview(button);
        field = std::make_shared<TextField>(Rect(10, 45, 300, 30));
        header->addSubview(field);
        tableView()->setTableHeaderView(header);
        navigationItem()->setRightBarButtonItem(
            std::make_shared<BarButtonItem>("Send", BarButtonItem::Style::Done, TargetAction(self, &FormScreen::send)));
    }
    // Three rows, labelled Row 0 to Row 2; the touch table taps row 1 by index and Row 2 by its
    // text.
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    // A fresh cell is made for every call, with the row number appended to its label text, which
    // is how tapRowWithText finds it.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
        cell->textLabel()->setText("Row " + std::to_string(indexPath.row));
        return cell;
    }
    // Any row counts the same, so selected == 1 shows that exactly one selection arrived.
    void didSelectRowAtIndexPath(TableView&, const IndexPath&) override { ++selected; }

    void press() { ++pressed; }
    void send() { ++sent; }

    // Kept so the touch table can tap the button and type into the field directly, not only by
    // their visible text.
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    // All three counters start at zero for each new screen; the blocking test expects their sum to
    // stay zero while the overlay is up.
    int pressed = 0;
    int sent = 0;
    int selected = 0;
};

// SetUp shows the form once for tests that use it as built; the loop test calls showForm again for
// each touch so no case sees the effects of an earlier one.
class TouchBlockerTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        showForm();
    }

    // A fresh window with the form in the first of two tabs.
    void showForm() {
        // Each call replaces window, screen and tabs, so counters, the field text and the selected
        // tab start over; the tab case leaves tab 1 selected, and this undoes that.
        window = std::make_shared<Window>();
        screen = std::make_shared<FormScreen>();
        tabs = std::make_shared<TabBarController>();
        auto other = std::make_shared<ViewController>();
        other->setTitle("Other");
        // The form is wrapped in a navigation controller so its right bar item appears in a
        // navigation bar; the plain second tab is what selectTab(1) moves to.
        tabs->setViewControllers({std::make_shared<NavigationController>(screen), other});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Settling before returning lets queued work finish, so the first touch meets a screen at
        // rest.
        Interaction::settle();
    }

    // What the dimmed overlay of a screen at work is: black, see-through,
    // spanning the window, in front of everything, with a spinner.
    std::shared_ptr<View> addOverlay() {
        // Sized to the window's bounds, so it covers the navigation bar and tab bar as well as the
        // list.
        auto overlay = std::make_shared<View>(window->bounds());
        overlay->setBackgroundColor(Color::blackColor());
        overlay->setAlpha(0.7);
        // Added last to the window, so it lies in front of the root controller's view and every
        // control that view holds.
        window->addSubview(overlay);
        return overlay;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<FormScreen> screen;
    std::shared_ptr<TabBarController> tabs;
};

// A target for the overlay's own Cancel button, kept apart from the form so its count cannot be
// confused with the form's counters.
class Counter : public Object {
public:
    void count() { ++taps; }
    int taps = 0;
};

// name labels the failure trace, act performs one touch through Interaction and returns whether it
// was delivered, and reached checks that the same touch took effect once nothing covers the
// screen.
struct Touch {
    const char* name;
    std::function<bool(FormScreen&)> act;
    std::function<bool(FormScreen&, TabBarController&)> reached;
};

// Each entry reaches the form a different way. Row {0, 1} is section 0, row 1. The drag entry has
// no counter to read, so its reached always holds and only the value act returns is checked for
// it. The tab entry is judged by the tab controller's selected index rather than by the form.
const Touch touches[] = {
    {"a button by its title", [](FormScreen&) { return Interaction::tapText("Press"); },
     [](FormScreen& s, TabBarController&) { return s.pressed == 1; }},
    {"a button", [](FormScreen& s) { return Interaction::tap(s.button); },
     [](FormScreen& s, TabBarController&) { return s.pressed == 1; }},
    {"a navigation bar button", [](FormScreen&) { return Interaction::tapNavigationBarButton("Send"); },
     [](FormScreen& s, TabBarController&) { return s.sent == 1; }},
    {"a bar button item",
     [](FormScreen& s) { return Interaction::tapBarButtonItem(s.navigationItem()->rightBarButtonItem()); },
     [](FormScreen& s, TabBarController&) { return s.sent == 1; }},
    {"a row", [](FormScreen& s) { return Interaction::tapRow(s.tableView(), IndexPath{0, 1}); },
     [](FormScreen& s, TabBarController&) { return s.selected == 1; }},
    {"a row by its text", [](FormScreen&) { return Interaction::tapRowWithText("Row 2"); },
     [](FormScreen& s, TabBarController&) { return s.selected == 1; }},
    {"typing into a field", [](FormScreen& s) { return Interaction::type(s.field, "Kari"); },
     [](FormScreen& s, TabBarController&) { return s.field->text() == "Kari"; }},
    {"dragging the list", [](FormScreen& s) { return Interaction::dragDown(s.tableView(), 40); },
     [](FormScreen&, TabBarController&) { return true; }},
    {"a tab", [](FormScreen&) { return Interaction::selectTab(1); },
     [](FormScreen&, TabBarController& t) { return t.selectedIndex() == 1; }},
};

}  // namespace

TEST_F(TouchBlockerTest, AWindowWideOverlayTakesEveryTouch) {
    // Every touch kind runs against its own fresh form and overlay; SCOPED_TRACE names the touch
    // in any failure.
    for (const auto& touch : touches) {
        SCOPED_TRACE(touch.name);
        showForm();
        auto overlay = addOverlay();
        // The overlay must be what covers the button; if a different view were found, a refused
        // touch could not be laid to the overlay.
        EXPECT_EQ(TouchBlocker::coverInFrontOf(*screen->button), overlay);
        // A covered touch must be refused, and the next three checks confirm that no counter,
        // field text or tab selection changed.
        EXPECT_FALSE(touch.act(*screen));
        EXPECT_EQ(screen->pressed + screen->sent + screen->selected, 0);
        EXPECT_TRUE(screen->field->text().empty());
        EXPECT_EQ(tabs->selectedIndex(), 0);

        // Removing the overlay and settling, then repeating the same touch, shows the refusal came
        // from the overlay and not from a touch that could never work. reached then demands
        // exactly one effect, so the refused attempt must not have been delivered late.
        overlay->removeFromSuperview();
        Interaction::settle();
        EXPECT_TRUE(touch.act(*screen)) << "once the overlay is gone";
        EXPECT_TRUE(touch.reached(*screen, *tabs));
    }
}

// Uses the form shown by SetUp and one overlay changed step by step: first it holds a control of
// its own, then it stops taking touches, then it is hidden.
TEST_F(TouchBlockerTest, OnlyAnOverlayThatTakesTouchesBlocksAndItsOwnControlsWork) {
    auto overlay = addOverlay();
    auto cancel = std::make_shared<Button>(Button::Type::RoundedRect);
    cancel->setFrame(Rect(110, 200, 100, 40));
    cancel->setTitle("Cancel", ControlState::Normal);
    auto counter = std::make_shared<Counter>();
    cancel->addTarget(TargetAction(counter, &Counter::count), ControlEvents::TouchUpInside);
    // As a subview of the overlay, Cancel lies in front of it, so it has no cover and its tap
    // reaches the counter.
    overlay->addSubview(cancel);
    EXPECT_TRUE(Interaction::tap(cancel)) << "a control on the overlay itself";
    EXPECT_EQ(counter->taps, 1);
    EXPECT_FALSE(TouchBlocker::coverInFrontOf(*cancel));

    // An overlay that no longer takes touches still dims the screen but must not count as cover,
    // so the Press tap gets through.
    overlay->setUserInteractionEnabled(false);
    EXPECT_FALSE(TouchBlocker::coverInFrontOf(*screen->button)) << "a see-through overlay lets touches pass";
    EXPECT_TRUE(Interaction::tapText("Press"));
    EXPECT_EQ(screen->pressed, 1);

    // Touches are enabled again but the overlay is hidden; a hidden overlay must not block either,
    // so Send arrives.
    overlay->setUserInteractionEnabled(true);
    overlay->setHidden(true);
    EXPECT_TRUE(Interaction::tapNavigationBarButton("Send")) << "a hidden overlay takes nothing";
    EXPECT_EQ(screen->sent, 1);
}
