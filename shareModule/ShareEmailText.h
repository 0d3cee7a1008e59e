#pragma once

#include <string>

#include "shareModule/ShareValues.h"

// The words of a shared e-mail: the composer's plain-text body, and the
// "mailto:" address handed to the mail application when the phone has no mail
// account. A link is led in by words that suit the share type ("Watch video
// at", "Watch the broadcast at", "Read more at") and followed by "Shared via";
// a message without a link leaves ten empty lines for the reader's own words.
class ShareEmailText {
public:
    static constexpr int lineBreaksWithoutLink = 10;

    static std::string composerBody(const ShareValues& values);
    static std::string mailtoURL(const ShareValues& values);
};
