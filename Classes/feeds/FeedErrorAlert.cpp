#include "Classes/feeds/FeedErrorAlert.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

// Stand-in until the toolkit's alerts are available.
void FeedErrorAlert::show() {
    platform::Log::line(platform::localizedString("Error loading content"));
}
