#include "Classes/feeds/FeedErrorAlert.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

void FeedErrorAlert::show() {
    platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    // The reader that failed is gone by the time anyone presses OK, and the
    // button only closes the alert, so the alert has no delegate.
    auto alert = std::make_shared<platform::AlertView>(platform::localizedString("Error loading content"),
                                                       platform::localizedString(
                                                           "The server is not responding, Please try again later"),
                                                       nullptr, platform::localizedString("OK"));
    alert->show();
}
