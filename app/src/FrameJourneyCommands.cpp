// The journey commands for the application's frame: the push notification
// switches, the phone's other applications, and what the application asked
// the phone to open.
#include <set>

#include "app/src/JourneyArguments.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewFinder.h"

using namespace platform;

namespace {

// Depth-first search that returns the view itself if it is a Switch. Otherwise it returns the
// first Switch found among its subviews, taken in order, going fully down each subview before
// moving to the next. It returns nullptr when the whole subtree has none.
std::shared_ptr<Switch> switchIn(const std::shared_ptr<View>& view) {
    if (auto found = std::dynamic_pointer_cast<Switch>(view)) {
        return found;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = switchIn(subview)) {
            return found;
        }
    }
    return nullptr;
}

// The schemes a journey said are installed, so that the next "installed"
// replaces them.
std::set<std::string>& journeySchemes() {
    // This function-local static is one set for the whole process, shared by every interpreter and
    // kept from one journey command to the next. It is built on the first call.
    static std::set<std::string> schemes;
    return schemes;
}

}  // namespace

// The checks run from cheapest to most involved: arguments, a list on screen, row bounds, then the
// cell and its switch. A path outside the table's counts never reaches scrolling or
// cellForRowAtIndexPath. The row is scrolled to the middle without animation, and the interface
// settles before the cell is asked for.
JourneyInterpreter::Outcome JourneyInterpreter::switchRow(const std::string& argument) {
    auto sectionAndRow = JourneyArguments(argument).sectionAndRow();
    if (!sectionAndRow) {
        return Outcome::failure("give a section and a row, counting from 0 (switch 0 1)");
    }
    auto tables = ViewFinder::viewsOfClass<TableView>();
    if (tables.empty()) {
        return Outcome::failure("there is no list on screen");
    }
    // This takes the last table that viewsOfClass returns, the same choice tableOnScreen makes for
    // the frontmost one.
    auto table = tables.back();
    IndexPath indexPath{sectionAndRow->first, sectionAndRow->second};
    // For example, "switch 1 3" on a table whose section 1 has three rows fails here, because rows
    // count from 0. Negative numbers cannot reach this point, since sectionAndRow refuses them.
    if (indexPath.section >= table->numberOfSections() ||
        indexPath.row >= table->numberOfRowsInSection(indexPath.section)) {
        return Outcome::failure("the list on screen has no row " + std::to_string(indexPath.row) + " in section " +
                                std::to_string(indexPath.section));
    }
    table->scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::Middle, false);
    Interaction::settle();
    auto cell = table->cellForRowAtIndexPath(indexPath);
    // A null cell falls through to the same "no switch" failure as a cell without one.
    auto toggle = cell ? switchIn(cell) : nullptr;
    if (!toggle) {
        return Outcome::failure("that row has no switch");
    }
    // The switch must be visible, then enabled, then accept the tap, checked in that order. The
    // first check that fails gives the reason.
    if (!ViewFinder::isVisible(*toggle)) {
        return Outcome::failure("that row's switch is not shown yet");
    }
    if (!toggle->isEnabled()) {
        return Outcome::failure("that row's switch is still being changed");
    }
    if (!Interaction::tap(toggle)) {
        return Outcome::failure("that row's switch does not take the tap");
    }
    return {};
}

// Every scheme registered by the previous "installed" is unregistered and forgotten first, so an
// empty argument leaves no schemes. Words are then registered one at a time. With "installed
// velasport a:b", velasport is registered and recorded before "a:b" is refused.
JourneyInterpreter::Outcome JourneyInterpreter::installed(const std::string& schemes) {
    auto application = Application::sharedApplication();
    for (const auto& scheme : journeySchemes()) {
        application->unregisterURLScheme(scheme);
    }
    journeySchemes().clear();
    JourneyArguments words(schemes);
    for (std::size_t index = 0; index < words.wordCount(); ++index) {
        std::string scheme = words.word(index);
        if (scheme.find(':') != std::string::npos || scheme.find('/') != std::string::npos) {
            return Outcome::failure("give the schemes alone, without \"://\" (installed velasport)");
        }
        application->registerURLScheme(scheme);
        journeySchemes().insert(scheme);
    }
    return {};
}

// perform records the size of openedURLs before a handler runs and passes it here, so only
// addresses opened since then print, one "opened" line each. If the list is no longer than
// `before`, nothing prints.
void JourneyInterpreter::reportOpenedAddresses(std::size_t before) {
    const auto& opened = Application::sharedApplication()->openedURLs();
    for (std::size_t index = before; index < opened.size(); ++index) {
        _output << "opened " << opened[index] << "\n";
    }
}
