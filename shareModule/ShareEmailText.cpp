/*
 * Writes the text of a shared e-mail. Both composerBody and mailtoURL add a link footer when there
 * is a short link and ten line breaks when there is not. mailtoURL also percent-encodes the
 * recipient, subject and body into a mailto address.
 */
#include "shareModule/ShareEmailText.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"
#include "social/FormEncoding.h"

using namespace platform;

namespace {

std::string leadInFor(const std::string& shareType) {
    if (shareType == "Video") {
        return "Watch video at";
    }
    if (shareType == "Program") {
        return "Watch the broadcast at";
    }
    // Any other share type, such as an article type or Feedback, gets the generic lead-in.
    return "Read more at";
}

std::string linkFooter(const std::string& leadIn, const std::string& shortURL) {
    // Gives two line breaks, the localised lead-in and the link, two more line breaks, then the
    // localised sign-off.
    return stringWithFormat("\n\n%@ %@\n\n%@", {localizedString(leadIn), shortURL, localizedString("Shared via")});
}

}  // namespace

std::string ShareEmailText::composerBody(const ShareValues& values) {
    if (!values.shortURL.empty()) {
        return values.content + linkFooter(leadInFor(values.shareType), values.shortURL);
    }
    // Without a link the empty lines come before the content, leaving room at the top for the
    // reader's words.
    return std::string(lineBreaksWithoutLink, '\n') + values.content;
}

std::string ShareEmailText::mailtoURL(const ShareValues& values) {
    // Unlike composerBody, the mailto body always uses "Read more at" and puts the empty lines
    // after the content.
    std::string body = values.shortURL.empty() ? values.content + std::string(lineBreaksWithoutLink, '\n')
                                               : values.content + linkFooter("Read more at", values.shortURL);
    // Each part escaped on its own, so that "&" or "?" in a subject stays text.
    std::string recipient = FormEncoding::percentEncode(values.recipientEmail);
    for (std::size_t at; (at = recipient.find("%40")) != std::string::npos;) {
        recipient.replace(at, 3, "@");
    }
    return "mailto:" + recipient + "?subject=" + FormEncoding::percentEncode(values.subject) +
           "&body=" + FormEncoding::percentEncode(body);
}
