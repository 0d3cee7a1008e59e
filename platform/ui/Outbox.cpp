/*
 * Writes outgoing mail, drafts and tweets as files under the home folder. Each public writer turns
 * its input into bytes and hands them to writeFile, which makes the folder, picks a name from the
 * kind, a UTC time stamp and the first free three-digit counter, and writes the file atomically. A
 * failure stops the write and puts its reason in the caller's optional error string.
 */
#include "platform/ui/Outbox.h"

#include <cstdio>
#include <ctime>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

std::string timeStamp(Date date) {
    // The time is broken into UTC parts; tm_year counts from 1900 and tm_mon from 0, hence the
    // additions before formatting.
    std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Whether it was done; the reason of a failure goes to the caller's string.
bool kept(const Outcome<void>& outcome, std::string* error) {
    // error may be null, in which case the reason is dropped and only the false answer remains.
    if (!outcome && error) {
        *error = outcome.error;
    }
    return outcome.ok();
}

}  // namespace

std::string Outbox::outboxDirectory() { return FileManager::join(Home::path(), "Outbox"); }

std::string Outbox::draftsDirectory() { return FileManager::join(Home::path(), "Drafts"); }

std::optional<std::string> Outbox::writeFile(const std::string& folder, const std::string& kind,
                                             const std::string& extension, const std::string& bytes,
                                             std::string* error) {
    if (!kept(FileManager::createDirectory(folder), error)) {
        return std::nullopt;
    }
    // "mail-20120618-061320-001.eml": the names sort in the order written.
    std::string stem = kind + "-" + timeStamp(Clock::now());
    std::string path;
    // path starts empty, so the loop runs at least once; it tries -001, -002 and so on until no
    // file has that name.
    for (int number = 1; path.empty() || FileManager::fileExists(path); ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d", number);
        path = FileManager::join(folder, stem + suffix + extension);
    }
    if (!kept(FileManager::writeAtomically(path, std::string_view(bytes)), error)) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> Outbox::writeMail(const MailMessage& message, const std::string& folder,
                                             std::string* error) {
    // The message text takes its own reading of the clock, separate from the one in the file name.
    return writeFile(folder, "mail", ".eml", message.emlText(Clock::now()), error);
}

std::optional<std::string> Outbox::recordMailtoURL(const std::string& URL, std::string* error) {
    auto message = MailMessage::fromMailtoURL(URL);
    // A URL that does not parse as mailto is refused with its text in the error; a parsed one is
    // written to the outbox.
    if (!message) {
        if (error) {
            *error = "not a mailto address: " + URL;
        }
        return std::nullopt;
    }
    return writeMail(*message, outboxDirectory(), error);
}

std::optional<std::string> Outbox::writeTweet(const Value& tweet, std::string* error) {
    // The tweet is serialized as an XML property list; if that fails, no folder is made and
    // nothing is written.
    PropertyListWriting written = PropertyList::write(tweet, PropertyList::Format::XML);
    if (!kept(written, error)) {
        return std::nullopt;
    }
    return writeFile(outboxDirectory(), "tweet", ".tweet", std::string(written.bytes.begin(), written.bytes.end()),
                     error);
}

std::vector<std::string> Outbox::files(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& name : FileManager::contentsOfDirectory(folder)) {
        // Empty names and names starting with a dot are skipped; each kept name is joined to the
        // folder.
        if (!name.empty() && name[0] != '.') {
            paths.push_back(FileManager::join(folder, name));
        }
    }
    return paths;
}

}  // namespace platform
