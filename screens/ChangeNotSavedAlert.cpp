/*
 * Shows the not-saved alert at most once at a time: it looks among the presented alerts for a
 * visible one whose message equals the localized message, and builds and shows a new alert only
 * when there is none.
 */
#include "screens/ChangeNotSavedAlert.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PresentedAlerts.h"

using namespace platform;

std::shared_ptr<AlertView> ChangeNotSavedAlert::shown() {
    for (const auto& view : PresentedAlerts::all()) {
        auto alert = std::dynamic_pointer_cast<AlertView>(view);
        if (alert && alert->isVisible() && alert->message() == localizedString(message)) {
            return alert;
        }
    }
    return nullptr;
}

void ChangeNotSavedAlert::show() {
    if (shown()) {
        return;
    }
    auto alert = std::make_shared<AlertView>(localizedString(title), localizedString(message), nullptr,
                                             localizedString(button));
    alert->show();
}
