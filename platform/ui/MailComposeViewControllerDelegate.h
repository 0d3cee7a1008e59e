#pragma once

#include <optional>

#include "platform/ui/Error.h"

namespace platform {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// Hears how the reader left the mail composer. The composer stays on screen:
// the delegate dismisses it.
class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                                     const std::optional<Error>& error) {}
};

}  // namespace platform
