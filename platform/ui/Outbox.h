#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/MailMessage.h"

namespace platform {

// Where what the reader sends is kept, since this platform has no mail
// service of its own: every sent e-mail is a .eml file in <home>/Outbox, every
// draft the reader saves one in <home>/Drafts, and a tweet sent through the
// platform's tweet composer is a .tweet property list in the outbox. Files are
// written whole (never half) and never replace one another.
class Outbox {
public:
    static std::string outboxDirectory();  // <home>/Outbox
    static std::string draftsDirectory();  // <home>/Drafts

    // The path written, or none (and why, in `error`).
    static std::optional<std::string> writeMail(const MailMessage& message, const std::string& folder,
                                                std::string* error = nullptr);
    // A "mailto:" address opened on the phone, kept as a sent mail.
    static std::optional<std::string> recordMailtoURL(const std::string& URL, std::string* error = nullptr);
    // {"text", "urls", "images" (PNG data), "date"}.
    static std::optional<std::string> writeTweet(const Value& tweet, std::string* error = nullptr);

    // The files of a folder, sorted by name (a kind's names sort in the order written).
    static std::vector<std::string> files(const std::string& folder);

private:
    static std::optional<std::string> writeFile(const std::string& folder, const std::string& kind,
                                                const std::string& extension, const std::string& bytes,
                                                std::string* error);
};

}  // namespace platform
