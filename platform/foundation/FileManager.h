#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Outcome.h"
#include "platform/foundation/Value.h"

namespace platform {

// The file system as the application uses it. Every operation answers with
// its outcome instead of throwing; operations that can fail for several
// reasons answer an Outcome that says why.
//
// The forms taking a `std::string* error` are for callers that keep the
// reason in a string of their own; they say the same as the Outcome.
class FileManager {
public:
    static bool fileExists(const std::string& path);
    static bool isDirectory(const std::string& path);

    // The whole file, or why it cannot be read.
    static Outcome<Data> readFile(const std::string& path);
    // The whole file, or nothing when it cannot be read.
    static std::optional<Data> contentsAtPath(const std::string& path);
    static std::optional<Data> contentsAtPath(const std::string& path, std::string* error);

    // Writes a new file next to `path`, flushes it to the disk and renames it
    // over `path`: a reader sees the old file or the new one, never half of
    // either, and a failed write leaves no temporary file behind. The folder
    // must exist.
    static Outcome<void> writeAtomically(const std::string& path, const Data& bytes);
    static Outcome<void> writeAtomically(const std::string& path, std::string_view bytes);
    static bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error);

    static std::optional<Date> modificationDate(const std::string& path);
    static bool setModificationDate(const std::string& path, Date date);
    static std::optional<std::uint64_t> fileSize(const std::string& path);

    // Names of the entries of a folder, sorted; empty when it cannot be listed.
    static std::vector<std::string> contentsOfDirectory(const std::string& path);

    // Creates the folder and any missing parents; done when it exists afterwards.
    static Outcome<void> createDirectory(const std::string& path);

    // Removes a file, or a folder with everything in it; true when something was removed.
    static bool removeItem(const std::string& path);

    // Refuse to replace an existing destination, so nothing is silently lost.
    static Outcome<void> moveItem(const std::string& from, const std::string& to);
    static bool moveItem(const std::string& from, const std::string& to, std::string* error);
    static Outcome<void> copyItem(const std::string& from, const std::string& to);

    // `folder` + "/" + `name` without doubling the separator.
    static std::string join(const std::string& folder, const std::string& name);
};

}  // namespace platform
