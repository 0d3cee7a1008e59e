// The journey commands for the News tab and the weather: the phone's position,
// the category wheel and the weather reading in the navigation bar.
#include <optional>

#include "Classes/news/HeaderView.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/shell/velaMorvikAppDelegate.h"
#include "app/src/JourneyArguments.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/LocationManager.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewFinder.h"

using namespace platform;

namespace {

std::shared_ptr<WebArticleRootViewController> newsRoot() {
    auto application = std::dynamic_pointer_cast<velaMorvikAppDelegate>(Application::sharedApplication()->delegate());
    return application ? application->webArticleViewController() : nullptr;
}

// The row of the wheel's only component whose title is `title`, or whose number it is.
std::optional<int> rowOf(PickerView& picker, const std::string& title) {
    for (int row = 0; row < picker.numberOfRowsInComponent(0); ++row) {
        if (picker.titleForRow(row, 0) == title) {
            return row;
        }
    }
    auto row = JourneyArguments::countingNumber(title);
    if (row && *row < picker.numberOfRowsInComponent(0)) {
        return row;
    }
    return std::nullopt;
}

}  // namespace

JourneyInterpreter::Outcome JourneyInterpreter::location(const std::string& argument) {
    if (argument == "denied") {
        LocationManager::setAuthorizationStatus(LocationManager::AuthorizationStatus::Denied);
        LocationManager::failUpdates(LocationManager::DeniedError);
        return {};
    }
    JourneyArguments words(argument);
    auto latitude = JourneyArguments::decimalWithin(words.word(0), 90);
    auto longitude = JourneyArguments::decimalWithin(words.word(1), 180);
    if (!latitude || !longitude || words.wordCount() != 2) {
        return Outcome::failure("give the position in decimal degrees (location 69.65 18.96) or location denied");
    }
    LocationManager::setAuthorizationStatus(LocationManager::AuthorizationStatus::Authorized);
    LocationManager::setSimulatedPosition(*latitude, *longitude);
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::picker(const std::string& title) {
    if (title.empty()) {
        return Outcome::failure("choose which category? (picker TITLE)");
    }
    auto root = newsRoot();
    if (!root) {
        return Outcome::failure("the News tab is not there");
    }
    // The wheel's own sheet is spun below; any other alert or sheet takes the touch.
    auto shown = PresentedAlerts::all();
    if (!shown.empty() && shown.back() != root->actionSheet()) {
        return Outcome::noted(*coveredByAlert());
    }
    if (!root->actionSheet() || !root->actionSheet()->isVisible()) {
        // The "Categories" button when the screen has one; the wheel itself otherwise.
        if (!Interaction::tapNavigationBarButton("Categories")) {
            root->showPickerView();
        }
        Interaction::settle();
    }
    auto wheel = root->categoryPickerView();
    auto row = rowOf(*wheel, title);
    if (!row) {
        std::string titles;
        for (int index = 0; index < wheel->numberOfRowsInComponent(0); ++index) {
            titles += (titles.empty() ? "" : ", ") + wheel->titleForRow(index, 0);
        }
        root->closePickerView();
        return Outcome::failure("the wheel has no category \"" + title + "\" (it has " + titles + ")");
    }
    // The sheet lies over the window, outside the screens' views: the wheel and
    // its "Done" are spun and tapped themselves.
    wheel->pickRow(*row, 0);
    Interaction::settle();
    root->doneControl()->tapSegment(0);
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::weather(const std::string&) {
    auto headers = ViewFinder::viewsOfClass<HeaderView>();
    if (headers.empty()) {
        return Outcome::failure("there is no weather reading on screen");
    }
    if (!Interaction::tap(headers.back()->tapButton())) {
        return Outcome::failure("the weather reading does not take the tap");
    }
    return {};
}
