#pragma once

#include <string>

#include "shareModule/ShareValues.h"

// What a share tells the tracker: the page view
// "/splash/share/<channel>/<share type>/id/<page id> - <subject>" for a
// shared item, the event "<share type>_sent" for a modal e-mail.
class ShareTracking {
public:
    static void trackPageview(const std::string& channel, const ShareValues& values);
    static void trackSentEvent(const std::string& shareType);
};
