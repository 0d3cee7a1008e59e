// The journey commands for the Tip us form (typing into its fields, picking
// a picture or movie in the platform's picker) and for deleting a row of an
// edited list such as the favourites.

#include <algorithm>

#include "Classes/services/TipUsViewController.h"
#include "Classes/shell/velaMorvikAppDelegate.h"
#include "app/src/JourneyArguments.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {

// This is null when the application's delegate is not a velaMorvikAppDelegate.
std::shared_ptr<TipUsViewController> tipUsScreen() {
    auto application = std::dynamic_pointer_cast<velaMorvikAppDelegate>(Application::sharedApplication()->delegate());
    return application ? application->tipUsViewController() : nullptr;
}

// The picker shown now: the frontmost one presented.
std::shared_ptr<ImagePickerController> pickerOnScreen() {
    // Every controller is scanned and the last presented picker in the list wins. It is null when
    // no picker is presented.
    std::shared_ptr<ImagePickerController> found;
    for (const auto& controller : ViewController::allViewControllers()) {
        auto picker = std::dynamic_pointer_cast<ImagePickerController>(controller);
        if (picker && picker->presentingViewController()) {
            found = picker;
        }
    }
    return found;
}

std::string listOf(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    // An empty list reads "nothing", so a failure message never ends in "(it has )".
    return text.empty() ? "nothing" : text;
}

}  // namespace

JourneyInterpreter::Outcome JourneyInterpreter::tipField(const std::string& argument) {
    // The text is split at the first space: "name Ola Nordmann" gives field "name" and text "Ola
    // Nordmann". With no space the text is empty.
    std::size_t space = argument.find(' ');
    std::string field = argument.substr(0, space);
    std::string text = space == std::string::npos ? std::string() : argument.substr(space + 1);
    auto screen = tipUsScreen();
    if (!screen || !screen->isShowing()) {
        return Outcome::failure("the Tip us form is not on screen (tab Tip us)");
    }
    bool typed = false;
    if (field == "message") {
        // The return key ends the message's editing.
        typed = Interaction::type(screen->messageField(), text) && Interaction::type(screen->messageField(), "\n");
    } else if (field == "name" || field == "phone") {
        auto textField = field == "name" ? screen->nameField() : screen->phoneField();
        // Name and phone are text fields. They end their editing with the return key, where the
        // message types a newline instead.
        typed = Interaction::type(textField, text) && Interaction::pressReturn(textField);
    } else {
        return Outcome::failure("which field? (tip message|name|phone TEXT)");
    }
    // This fails when the typing or the return is not accepted.
    return typed ? Outcome{} : Outcome::failure("the form's " + field + " does not take the text");
}

JourneyInterpreter::Outcome JourneyInterpreter::pickMedia(const std::string& fileName) {
    auto picker = pickerOnScreen();
    if (!picker) {
        return Outcome::failure("there is no picture picker on screen");
    }
    // The word "camera" always means taking a picture, so a library item with that name cannot be
    // picked by this command.
    if (fileName == "camera") {
        return picker->takePicture() ? Outcome{} : Outcome::failure("the picker shows no camera that can take one");
    }
    auto media = picker->availableMedia();
    // The name is checked first so that an unknown one fails with the picker's full list of items.
    if (std::find(media.begin(), media.end(), fileName) == media.end()) {
        return Outcome::failure("the picker has no \"" + fileName + "\" (it has " + listOf(media) + ")");
    }
    // A picture the picker refuses is answered with its alert, as the reader sees it.
    picker->pickMedia(fileName);
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::deleteRow(const std::string& argument) {
    // This needs a section and a row, both as numbers, or the usage is returned.
    auto sectionAndRow = JourneyArguments(argument).sectionAndRow();
    if (!sectionAndRow) {
        return Outcome::failure("which row? (delete-row SECTION ROW)");
    }
    auto tables = ViewFinder::viewsOfClass<TableView>();
    if (tables.empty()) {
        return Outcome::failure("there is no list on screen");
    }
    // The last table the finder returns is used. The delete fails when that list does not allow
    // it, for example when it is not in editing mode.
    return Interaction::deleteRow(tables.back(), IndexPath{sectionAndRow->first, sectionAndRow->second})
               ? Outcome{}
               : Outcome::failure("the list on screen does not delete that row (tap Edit first)");
}
