/*
 * Runs journey commands against the application's screen. perform looks a command up by name,
 * calls the optional beforeCommand hook, and for commands that touch the screen returns a note
 * instead of acting when an alert, action sheet or tab-arranging sheet lies on top. It then calls
 * the command's member handler, settles the interface and main run loop, and prints any addresses
 * the handler made the application open. Handlers read their arguments through JourneyArguments
 * and return an Outcome. Dispatch and help are both built from the single commands table.
 */
#include "app/src/JourneyInterpreter.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/src/JourneyArguments.h"
#include "app/src/MediaAndSharingActions.h"
#include "app/src/PushPayload.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/ScreenJSON.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchBlocker.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string tabTitleOf(const std::shared_ptr<ViewController>& tab) {
    // The tab bar item's title is used when the tab has an item; otherwise the controller's own
    // title is used.
    return tab->tabBarItem() ? tab->tabBarItem()->title() : tab->title();
}

// The table on screen: the frontmost visible one.
std::shared_ptr<TableView> tableOnScreen() {
    auto tables = ViewFinder::viewsOfClass<TableView>();
    return tables.empty() ? nullptr : tables.back();
}

// A field counts as a search field only by its return key type being Search, whatever its
// placeholder or place.
bool isSearchField(const TextField& field) { return field.returnKeyType() == TextField::ReturnKeyType::Search; }

// The search field of the screen: one that shows, or the one a table on
// screen keeps above its rows, scrolled into view as a reader would.
std::shared_ptr<TextField> searchFieldOnScreen() {
    // Visible fields are tried first. Only when none of them is a search field are table headers
    // checked, frontmost table first by walking viewsOfClass in reverse. Only the direct subviews
    // of each header are examined.
    for (const auto& field : ViewFinder::viewsOfClass<TextField>()) {
        if (isSearchField(*field)) {
            return field;
        }
    }
    auto tables = ViewFinder::viewsOfClass<TableView>();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        auto header = (*table)->tableHeaderView();
        if (!header) {
            continue;
        }
        for (const auto& subview : header->subviews()) {
            auto field = std::dynamic_pointer_cast<TextField>(subview);
            if (field && isSearchField(*field)) {
                (*table)->setContentOffset(Point{0, -(*table)->contentInset().top});
                Interaction::settle();
                return field;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<ScrollView> scrollViewOnScreen() {
    auto scrollViews = ViewFinder::viewsOfClass<ScrollView>();
    // Pages (a flicker in a table row) move sideways: the table around them is pulled.
    std::erase_if(scrollViews, [](const std::shared_ptr<ScrollView>& view) { return view->isPagingEnabled(); });
    // The last scroll view left after removing the paging ones is taken as the frontmost.
    return scrollViews.empty() ? nullptr : scrollViews.back();
}

std::string numberText(double value) {
    std::ostringstream text;
    // Precision 10 in the default notation writes 2.5 as "2.5" and 1800 as "1800". A number
    // needing more than ten digits switches to exponent form, so 1e12 prints "1e+12".
    text.precision(10);
    text << value;
    return text.str();
}

bool showsTitle(const std::shared_ptr<BarButtonItem>& item, const std::string& title) {
    // A null item counts as not showing the title.
    return item && item->displayTitle() == title;
}

// Whether the text shows on screen, as a view's or a navigation bar button's,
// where a touch cannot reach it (a window-wide overlay is in front).
bool shownBehindACover(const std::string& text) {
    // When some view shows the text, that view alone decides. Navigation bars are examined only
    // when no view shows it.
    if (auto view = ViewFinder::viewWithText(text)) {
        return TouchBlocker::blocks(*view);
    }
    for (const auto& bar : ViewFinder::viewsOfClass<NavigationBar>()) {
        auto top = bar->topItem();
        // The back button's title counts only while the bar shows its back button. Of the top
        // item, only the left and right bar button items are compared.
        bool shows = (bar->showsBackButton() && bar->backButtonTitle() == text) ||
                     (top &&
                      (showsTitle(top->leftBarButtonItem(), text) || showsTitle(top->rightBarButtonItem(), text)));
        if (shows && TouchBlocker::blocks(*bar)) {
            return true;
        }
    }
    return false;
}

// Commands that are not a finger on the screen: the phone, the network, time
// passing, the program's own output, and the buttons of an alert or action
// sheet. Every other command touches the screen, and an alert or action sheet
// on screen takes that touch.
bool touchesTheScreen(const std::string& command) {
    // The name is compared exactly against these fifteen entries. "switch" is not among them, so
    // it counts as a touch and is held back by an alert.
    static const std::vector<std::string> untouched{"alert",      "sheet", "play-end",  "location", "rotate",
                                                    "background", "push",  "token",     "wait",     "installed",
                                                    "dump",       "help",  "dump-json", "quit",     "picker"};
    return std::find(untouched.begin(), untouched.end(), command) == untouched.end();
}

}  // namespace

// Only the last presented alert decides the wording: an ActionSheet gets the sheet message, and
// anything else the alert message. With nothing presented, there is no cover.
std::optional<std::string> JourneyInterpreter::coveredByAlert() {
    auto shown = PresentedAlerts::all();
    if (shown.empty()) {
        return std::nullopt;
    }
    return std::dynamic_pointer_cast<ActionSheet>(shown.back())
               ? "the action sheet on screen takes the touch (sheet BUTTON presses one of its buttons)"
               : "the alert on screen takes the touch (alert BUTTON presses one of its buttons)";
}

std::optional<std::string> JourneyInterpreter::coveredBySheet(const std::string& command) {
    auto tabs = Interaction::tabBarController();
    // This applies only while the tab bar controller is customizing. move-tab, done and customize
    // pass because they work the sheet itself.
    if (!tabs || !tabs->isCustomizing() || command == "move-tab" || command == "done" || command == "customize") {
        return std::nullopt;
    }
    // A screen over the tabs (the player a notification opens) lies over the
    // sheet and takes the touches itself.
    auto window = Application::sharedApplication()->keyWindow();
    // The key window's last subview is the topmost one. If it is anything other than the tab
    // controller's view, something else lies over the sheet.
    if (tabs->presentedViewController() ||
        (window && !window->subviews().empty() && window->subviews().back() != tabs->view())) {
        return std::nullopt;
    }
    return "the sheet for arranging the tabs takes the touch (done closes it)";
}

JourneyInterpreter::JourneyInterpreter(std::ostream& output, std::function<void()> beforeCommand)
    : _output(output), _beforeCommand(std::move(beforeCommand)) {}

JourneyInterpreter::Outcome JourneyInterpreter::perform(const JourneyCommand& command) {
    // The lookup comes before the hook, so an unknown name returns its failure without running
    // beforeCommand.
    const Command* known = JourneyInterpreter::command(command.name);
    if (!known) {
        return Outcome::failure("unknown command " + quoted(command.name) + " (help lists the commands)");
    }
    if (_beforeCommand) {
        _beforeCommand();
    }
    // A touch that meets a cover ends as a note rather than a failure, and the handler never runs.
    if (touchesTheScreen(known->name)) {
        // The finger did touch the screen: what lies over it took the touch, as on the phone.
        if (auto covered = coveredByAlert()) {
            return Outcome::noted(*covered);
        }
        if (auto covered = coveredBySheet(known->name)) {
            return Outcome::noted(*covered);
        }
    }
    // The count is taken before the handler and reported after settle, so addresses opened while
    // the run loop drains are included. They are reported whether the handler succeeded or failed.
    std::size_t openedBefore = Application::sharedApplication()->openedURLs().size();
    // This calls the handler through its pointer to member, on this interpreter, with the raw
    // argument text.
    Outcome outcome = (this->*(known->handler))(command.argument);
    settle();
    reportOpenedAddresses(openedBefore);
    return outcome;
}

// Interaction settles, then the main run loop runs until idle or the timeout, then Interaction
// settles again for work the loop started. The return value tells whether idle was reached before
// the timeout.
bool JourneyInterpreter::settle(double timeout) {
    Interaction::settle();
    bool idle = RunLoop::main().runUntilIdle(timeout);
    Interaction::settle();
    return idle;
}

std::string JourneyInterpreter::timePassingRefusal(double seconds) {
    return numberText(seconds) + " seconds is more than the " + numberText(longestTimePassing) +
           " (a year) that can pass at once";
}

std::string JourneyInterpreter::dragRefusal(double points) {
    return "a drag of " + numberText(points) + " points is longer than the " + numberText(longestDrag) +
           " a finger can drag";
}

// Every command: its name, its arguments as help shows them, what it does,
// and the member that does it. Dispatch and help are both made from here.
const std::vector<JourneyInterpreter::Command>& JourneyInterpreter::commands() {
    // The entry order here is the order help prints. command() returns the first entry with a
    // matching name, so a repeated name would hide the later entry. The table is a function-local
    // static, so pointers into it stay valid for the rest of the program.
    static const std::vector<Command> table{
        {"tab", "NAME", "choose a tab by its title (those under More too)", &JourneyInterpreter::tab},
        {"tap", "TEXT", "tap what shows the text: a button, a label, a row, a bar button", &JourneyInterpreter::tap},
        {"row", "SECTION ROW", "tap a row of the table on screen (counting from 0)", &JourneyInterpreter::row},
        {"accessory", "SECTION ROW", "tap a row's accessory button", &JourneyInterpreter::accessory},
        {"back", "", "the navigation bar's back button", &JourneyInterpreter::back},
        {"pull", "N", "drag the list on screen down N points and let go", &JourneyInterpreter::pull},
        {"type", "TEXT", "type into the text field that has the keyboard", &JourneyInterpreter::type},
        {"search", "TEXT", "search with the search field on screen", &JourneyInterpreter::search},
        {"alert", "BUTTON", "press a button of the alert on screen", &JourneyInterpreter::alert},
        {"sheet", "BUTTON", "press a button of the action sheet on screen (Twitter, E-mail...)",
         &JourneyInterpreter::sheet},
        {"play-end", "", "the clip playing has been watched to its end", &JourneyInterpreter::playEnd},
        {"cancel-video", "", "\"Tap to cancel\" while a clip loads, the player's Done button after",
         &JourneyInterpreter::cancelVideo},
        {"compose", "TEXT", "type into the e-mail or tweet being written", &JourneyInterpreter::compose},
        {"send", "", "send the e-mail or tweet being written, or the Facebook post", &JourneyInterpreter::send},
        {"cancel", "", "cancel the composer, sign-in screen or Facebook dialog on screen", &JourneyInterpreter::cancel},
        {"signin", "USER PASSWORD", "sign in on the Twitter or Facebook page on screen", &JourneyInterpreter::signIn},
        {"segment", "INDEX", "tap a segment of the control on screen (counting from 0)", &JourneyInterpreter::segment},
        {"link", "TEXT", "tap a link of the web page on screen, by its text or address", &JourneyInterpreter::link},
        {"customize", "", "the More list's Edit button: the sheet for arranging the tabs",
         &JourneyInterpreter::customize},
        {"move-tab", "NAME POSITION", "move a tab in that sheet to a position of the tab order (from 0)",
         &JourneyInterpreter::moveTab},
        {"done", "", "the sheet's Done button: the new order is kept", &JourneyInterpreter::done},
        {"location", "LAT LON|denied", "the phone's position, or the reader denies it to the application",
         &JourneyInterpreter::location},
        {"picker", "TITLE", "choose a category on the News tab's wheel and press Done", &JourneyInterpreter::picker},
        {"weather", "", "tap the weather reading in the navigation bar", &JourneyInterpreter::weather},
        {"rotate", "landscape|portrait", "turn the phone", &JourneyInterpreter::rotate},
        {"background", "SECONDS", "go to the home screen for that long and come back", &JourneyInterpreter::background},
        {"push", "JSON", "open a push notification, e.g. push {\"d\": \"v\"}", &JourneyInterpreter::push},
        {"token", "HEX", "the device token for push notifications arrives", &JourneyInterpreter::token},
        {"switch", "SECTION ROW", "turn the switch of a row of the list on screen (counting from 0)",
         &JourneyInterpreter::switchRow},
        {"installed", "SCHEME...", "the phone's other applications answer these URL schemes (none: no others)",
         &JourneyInterpreter::installed},
        {"wait", "SECONDS", "let time pass", &JourneyInterpreter::wait},
        {"tip", "FIELD TEXT", "type into the Tip us form's message, name or phone, press Done",
         &JourneyInterpreter::tipField},
        {"pick", "FILE|camera", "pick a picture or movie in the picker on screen, or take one",
         &JourneyInterpreter::pickMedia},
        {"delete-row", "SECTION ROW", "delete a row of the table on screen (in its edit mode)",
         &JourneyInterpreter::deleteRow},
        {"dump", "", "print the screen", &JourneyInterpreter::dump},
        {"dump-json", "", "print the screen as one line of JSON (the simulator's snapshot)",
         &JourneyInterpreter::dumpJSON},
        {"help", "", "this list", &JourneyInterpreter::helpCommand},
        {"quit", "", "leave", &JourneyInterpreter::quit},
        {"swipe", "left|right", "swipe the pages on screen (the clips' page flicker) to the next or previous",
         &JourneyInterpreter::swipe},
        {"flicker", "play|close|toggle", "tap the play, close or description button of the clip page on screen",
         &JourneyInterpreter::flicker},
    };
    return table;
}

// This is a linear search by exact, case-sensitive name. The pointer returned points into the
// static table and is never owned by the caller.
const JourneyInterpreter::Command* JourneyInterpreter::command(const std::string& name) {
    for (const Command& command : commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

std::vector<std::string> JourneyInterpreter::commandNames() {
    std::vector<std::string> names;
    for (const Command& command : commands()) {
        names.emplace_back(command.name);
    }
    return names;
}

std::string JourneyInterpreter::help() {
    // The name and arguments in a column as wide as the widest, then the text.
    constexpr std::size_t column = 26;
    std::string text = "Commands (separate them with \";\" or put one on each line):\n";
    for (const Command& command : commands()) {
        std::string usage = command.name;
        // `arguments` is a C string, and an empty one adds nothing, so "back" gets no trailing
        // space.
        if (*command.arguments) {
            usage += std::string(" ") + command.arguments;
        }
        // Usage is padded to 26 characters, or to its length plus one when longer, so at least one
        // space always comes before the help text. For example, "tab NAME" (8) becomes 26 wide, as
        // does "flicker play|close|toggle" (25).
        usage.resize(std::max(column, usage.size() + 1), ' ');
        text += "  " + usage + command.help + "\n";
    }
    return text;
}

JourneyInterpreter::Outcome JourneyInterpreter::tab(const std::string& name) {
    auto tabs = Interaction::tabBarController();
    if (!tabs) {
        return Outcome::failure("there is no tab bar on screen");
    }
    // "More" matches in English or as the platform's string for it, but only while the bar shows a
    // More tab. That tab sits at index visibleTabCount, just after the visible tabs.
    if ((name == "More" || name == platformString("More")) && tabs->showsMore()) {
        return Interaction::selectTab(TabBarController::visibleTabCount) ? Outcome{}
                                                                         : Outcome::failure("the tab bar is covered");
    }
    std::vector<std::string> titles;
    auto inBar = tabs->barViewControllers();
    // A tab matches by its shown title or its controller's title, and the first match wins. Titles
    // are collected as the search goes, for the failure message.
    for (std::size_t index = 0; index < inBar.size(); ++index) {
        titles.push_back(tabTitleOf(inBar[index]));
        if (titles.back() == name || inBar[index]->title() == name) {
            return Interaction::selectTab(static_cast<int>(index)) ? Outcome{}
                                                                   : Outcome::failure("the tab bar is covered");
        }
    }
    for (const auto& listed : tabs->moreViewControllers()) {
        titles.push_back(tabTitleOf(listed));
        if (titles.back() == name || listed->title() == name) {
            // A tab listed under More is reached in two steps: open the More tab, then the row
            // carrying that tab's shown title.
            if (!Interaction::selectTab(TabBarController::visibleTabCount) ||
                !Interaction::selectMoreRow(tabTitleOf(listed))) {
                return Outcome::failure("cannot open " + quoted(name) + " from the More list");
            }
            return {};
        }
    }
    std::string known;
    for (const auto& title : titles) {
        // Known titles are joined with ", ", bar tabs first and then those under More.
        known += (known.empty() ? "" : ", ") + title;
    }
    return Outcome::failure("no tab " + quoted(name) + " (the tabs are " + known + ")");
}

JourneyInterpreter::Outcome JourneyInterpreter::tap(const std::string& text) {
    if (text.empty()) {
        return Outcome::failure("tap what? (tap TEXT)");
    }
    // The four ways are tried in this order and the first that succeeds ends the search. Plain
    // views come before navigation bar buttons, rows and toolbar items.
    if (Interaction::tapText(text) || Interaction::tapNavigationBarButton(text) || Interaction::tapRowWithText(text) ||
        MediaAndSharingActions::tapToolbarItem(text)) {
        return {};
    }
    // This is reached only after every way of tapping failed. A cover turns the result into a
    // note; with none, it is a failure.
    if (shownBehindACover(text)) {
        // The finger did touch the screen: what lies over it took the touch.
        return Outcome::noted(quoted(text) + " is behind what covers the screen, which takes the tap");
    }
    return Outcome::failure("nothing on the screen that can be tapped shows " + quoted(text));
}

JourneyInterpreter::Outcome JourneyInterpreter::row(const std::string& argument) { return tapRow(argument, false); }

JourneyInterpreter::Outcome JourneyInterpreter::accessory(const std::string& argument) {
    return tapRow(argument, true);
}

JourneyInterpreter::Outcome JourneyInterpreter::tapRow(const std::string& argument, bool accessoryButton) {
    auto sectionAndRow = JourneyArguments(argument).sectionAndRow();
    if (!sectionAndRow) {
        return Outcome::failure("give a section and a row, counting from 0 (row 0 2)");
    }
    IndexPath indexPath{sectionAndRow->first, sectionAndRow->second};
    auto table = tableOnScreen();
    if (!table) {
        return Outcome::failure("there is no list on screen");
    }
    // Only upper bounds need checking, because countingNumber refuses negative numbers.
    if (indexPath.section >= table->numberOfSections() ||
        indexPath.row >= table->numberOfRowsInSection(indexPath.section)) {
        return Outcome::failure("the list on screen has no row " + std::to_string(indexPath.row) + " in section " +
                                std::to_string(indexPath.section));
    }
    bool tapped = accessoryButton ? Interaction::tapAccessory(table, indexPath) : Interaction::tapRow(table, indexPath);
    if (!tapped) {
        return Outcome::failure(accessoryButton ? "that row has no accessory button to tap"
                                                : "that row cannot be tapped");
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::back(const std::string&) {
    return Interaction::tapBackButton() ? Outcome{} : Outcome::failure("there is no back button on screen");
}

JourneyInterpreter::Outcome JourneyInterpreter::pull(const std::string& points) {
    auto distance = JourneyArguments::amount(points);
    if (!distance) {
        return Outcome::failure("pull by how many points? (pull 80)");
    }
    // amount already refuses negatives and accepts 0. Here the distance is capped at longestDrag
    // before anything on screen is touched.
    if (*distance > longestDrag) {
        return Outcome::failure(dragRefusal(*distance));
    }
    auto scrollView = scrollViewOnScreen();
    if (!scrollView || !Interaction::dragDown(scrollView, *distance)) {
        return Outcome::failure("there is nothing on screen to pull");
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::type(const std::string& text) {
    // The first responder is used when it is a TextField or TextView. Otherwise the first
    // TextField found is used, or, failing that, the first TextView, so fields win over text
    // views.
    auto target = View::currentFirstResponder();
    if (!std::dynamic_pointer_cast<TextField>(target) && !std::dynamic_pointer_cast<TextView>(target)) {
        auto fields = ViewFinder::viewsOfClass<TextField>();
        auto textViews = ViewFinder::viewsOfClass<TextView>();
        target = !fields.empty() ? std::static_pointer_cast<View>(fields.front())
                                 : (!textViews.empty() ? std::static_pointer_cast<View>(textViews.front()) : nullptr);
    }
    bool typed = false;
    if (auto field = std::dynamic_pointer_cast<TextField>(target)) {
        typed = Interaction::type(field, text);
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(target)) {
        typed = Interaction::type(textView, text);
    }
    return typed ? Outcome{} : Outcome::failure("there is no text field on screen to type into");
}

JourneyInterpreter::Outcome JourneyInterpreter::search(const std::string& text) {
    auto field = searchFieldOnScreen();
    if (!field) {
        return Outcome::failure("there is no search field on screen");
    }
    if (!Interaction::type(field, text) || !Interaction::pressReturn(field)) {
        return Outcome::failure("the search field does not take the text");
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::alert(const std::string& button) {
    return Interaction::pressAlertButton(button)
               ? Outcome{}
               : Outcome::failure("there is no alert on screen with the button " + quoted(button));
}

namespace {

JourneyInterpreter::Outcome outcomeOf(const MediaAndSharingActions::Failure& failure) {
    // A Failure that holds text becomes a failure with that text; an empty one becomes success.
    return failure ? JourneyInterpreter::Outcome::failure(*failure) : JourneyInterpreter::Outcome{};
}

}  // namespace

JourneyInterpreter::Outcome JourneyInterpreter::sheet(const std::string& button) {
    return outcomeOf(MediaAndSharingActions::pressSheetButton(button));
}

JourneyInterpreter::Outcome JourneyInterpreter::playEnd(const std::string&) {
    return outcomeOf(MediaAndSharingActions::playToEnd());
}

JourneyInterpreter::Outcome JourneyInterpreter::cancelVideo(const std::string&) {
    return outcomeOf(MediaAndSharingActions::cancelVideo());
}

JourneyInterpreter::Outcome JourneyInterpreter::compose(const std::string& text) {
    // Empty text is refused here, before the composer is reached.
    if (text.empty()) {
        return Outcome::failure("compose what? (compose TEXT)");
    }
    return outcomeOf(MediaAndSharingActions::compose(text));
}

JourneyInterpreter::Outcome JourneyInterpreter::send(const std::string&) {
    return outcomeOf(MediaAndSharingActions::send());
}

JourneyInterpreter::Outcome JourneyInterpreter::cancel(const std::string&) {
    return outcomeOf(MediaAndSharingActions::cancel());
}

JourneyInterpreter::Outcome JourneyInterpreter::signIn(const std::string& argument) {
    // The argument splits at its first space, so a password may itself contain spaces. A leading
    // space, no space, or nothing after the space is refused.
    auto space = argument.find(' ');
    if (space == std::string::npos || space == 0 || space + 1 >= argument.size()) {
        return Outcome::failure("sign in as whom? (signin morvikleser hemmelig)");
    }
    return outcomeOf(MediaAndSharingActions::signIn(argument.substr(0, space), argument.substr(space + 1)));
}

JourneyInterpreter::Outcome JourneyInterpreter::rotate(const std::string& orientation) {
    // Only the exact words are taken, and "landscape" always turns to LandscapeLeft.
    if (orientation == "landscape") {
        Interaction::rotate(DeviceOrientation::LandscapeLeft);
    } else if (orientation == "portrait") {
        Interaction::rotate(DeviceOrientation::Portrait);
    } else {
        return Outcome::failure("rotate landscape or rotate portrait, not " + quoted(orientation));
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::background(const std::string& text) {
    auto away = JourneyArguments::amount(text);
    if (!away) {
        return Outcome::failure("how many seconds away? (background 1800)");
    }
    // The limit is checked after parsing, so "background -1" gets the parse message rather than
    // the refusal.
    if (*away > longestTimePassing) {
        return Outcome::failure(timePassingRefusal(*away));
    }
    Interaction::sendToBackground(*away);
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::push(const std::string& json) {
    std::string error;
    auto payload = PushPayload::fromJSON(json, error);
    if (!payload) {
        return Outcome::failure(error);
    }
    // Opened from outside: the notification arrives while the application is
    // in the background, which then comes to the front.
    auto application = Application::sharedApplication();
    // The order of these steps matters: go to the background and settle, deliver the notification
    // and settle, then come to the front. Handling the notification therefore runs before the
    // application is in front again.
    application->enterBackground();
    Interaction::settle();
    application->receiveRemoteNotification(*payload);
    Interaction::settle();
    application->enterForeground();
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::token(const std::string& text) {
    std::string digits;
    // Hex digits are kept in lower case, while spaces and angle brackets are skipped. Any other
    // character refuses the whole token, so "<A1b2 C3>" gives "a1b2c3".
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (c != ' ' && c != '<' && c != '>') {
            return Outcome::failure("a device token is hexadecimal digits, like <a1b2c3d4 e5f60718>");
        }
    }
    if (digits.empty() || digits.size() % 2 != 0) {
        return Outcome::failure("a device token is whole bytes of hexadecimal digits, like a1b2c3d4");
    }
    Data bytes;
    for (std::size_t index = 0; index < digits.size(); index += 2) {
        // Each pair of digits becomes one byte, so "a1b2c3" gives 0xa1, 0xb2, 0xc3. Two hex digits
        // always fit 0 to 255.
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(index, 2), nullptr, 16)));
    }
    Application::sharedApplication()->deliverDeviceToken(bytes);
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::wait(const std::string& text) {
    auto passing = JourneyArguments::amount(text);
    if (!passing) {
        return Outcome::failure("wait how many seconds? (wait 10)");
    }
    if (*passing > longestTimePassing) {
        return Outcome::failure(timePassingRefusal(*passing));
    }
    // Only the clock moves here. Waking the main run loop lets perform's settle afterwards run
    // whatever came due.
    Clock::advance(*passing);
    RunLoop::main().wake();
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::dump(const std::string&) {
    // Settling first makes the printout show the screen after pending work has run. The flush
    // writes it out at once.
    settle();
    _output << ScreenText::describe() << std::flush;
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::dumpJSON(const std::string&) {
    settle();
    _output << ScreenJSON::describe() << "\n" << std::flush;
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::quit(const std::string&) { return {true, "", true}; }

JourneyInterpreter::Outcome JourneyInterpreter::helpCommand(const std::string&) {
    _output << help() << std::flush;
    return {};
}
