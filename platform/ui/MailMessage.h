#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace platform {

// An e-mail as the reader wrote it: recipients, subject, a plain or HTML body
// and attachments. It is written out as an Internet message (.eml): header
// fields (non-ASCII ones as UTF-8 encoded words), a UTF-8 body, and with
// attachments a multipart/mixed body whose attachments are in Base64.
struct MailMessage {
    struct Attachment {
        Data data;
        std::string mimeType;
        std::string fileName;
        bool operator==(const Attachment&) const = default;
    };

    std::vector<std::string> toRecipients;
    std::vector<std::string> ccRecipients;
    std::vector<std::string> bccRecipients;
    std::string subject;
    std::string body;
    bool isHTML = false;
    std::vector<Attachment> attachments;

    bool isEmpty() const;
    std::string emlText(Date date) const;

    // The message a "mailto:" address describes (recipients, "subject",
    // "body", "cc", "bcc", percent-escaped as UTF-8); none for another scheme.
    static std::optional<MailMessage> fromMailtoURL(const std::string& URL);

    bool operator==(const MailMessage&) const = default;
};

}  // namespace platform
