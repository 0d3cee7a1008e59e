/*
 * Shows the load-error alert, with one button and a localised title and message, unless an
 * identical alert is already presented.
 */
#include "Classes/feeds/FeedErrorAlert.h"

#include <memory>

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PresentedAlerts.h"

void FeedErrorAlert::show(const char* message) {
    // A failed load ends the network activity, so the indicator is turned off before the alert
    // appears.
    platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    showWithMessage(message ? message : "The server is not responding, Please try again later",
                    platform::localizedString("OK"));
}

void FeedErrorAlert::showWithMessage(const std::string& message, const std::string& buttonTitle) {
    std::string title = platform::localizedString("Error loading content");
    // The message is localised here, but the button title is not: show() localises "OK" itself.
    std::string text = platform::localizedString(message);
    // The comparison uses the localised strings, because those are the ones the presented alert
    // holds.
    if (isShowing(title, text, buttonTitle)) {
        return;
    }
    // The screen that failed may be gone by the time anyone presses the
    // button, and the button only closes the alert, so it has no delegate.
    auto alert = std::make_shared<platform::AlertView>(title, text, nullptr, buttonTitle);
    alert->show();
}

bool FeedErrorAlert::isShowing(const std::string& title, const std::string& message, const std::string& buttonTitle) {
    for (const auto& shown : platform::PresentedAlerts::all()) {
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(shown);
        if (alert && alert->title() == title && alert->message() == message &&
            alert->buttonTitles() == std::vector<std::string>{buttonTitle}) {
            return true;
        }
    }
    return false;
}
