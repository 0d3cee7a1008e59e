/*
 * Sends share events to the tracker: a page view built from the channel and the share values, and
 * a sent event named after the share type. Each string is percent-escaped, and a failed call is
 * logged with the tracker's error.
 */
#include "shareModule/ShareTracking.h"

#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "tracker/GANTracker.h"

using namespace platform;

void ShareTracking::trackPageview(const std::string& channel, const ShareValues& values) {
    // For channel "twitter", type "Video", id 42 and subject "Storm", the path is
    // "/splash/share/twitter/Video/id/42 - Storm" before escaping.
    std::string path = stringWithFormat("/splash/share/" + channel + "/%@/id/%@ - %@",
                                        {values.shareType, values.pageId, values.subject});
    GANTrackerError error;
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(path), &error)) {
        Log::line("Feil: " + error.description());
    }
}

void ShareTracking::trackSentEvent(const std::string& shareType) {
    GANTrackerError error;
    if (!GANTracker::sharedTracker()->trackEvent(GXPercentEscapes::stringByAddingPercentEscapes(shareType) + "_sent",
                                                 "", "", -1, &error)) {
        Log::line("Feil: " + error.description());
    }
}
