#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace platform {

// The file system as the application uses it. Every operation answers with
// its outcome instead of throwing; operations that can fail for several
// reasons optionally say why through `error`.
class FileManager {
public:
    static bool fileExists(const std::string& path);
    static bool isDirectory(const std::string& path);

    // The whole file, or nothing when it cannot be read.
    static std::optional<Data> contentsAtPath(const std::string& path,
                                              std::string* error = nullptr);

    // Writes a new file next to `path`, flushes it to the disk and renames it
    // over `path`: a reader sees the old file or the new one, never half of
    // either, and a failed write leaves no temporary file behind. The folder
    // must exist.
    static bool writeAtomically(const std::string& path, const Data& bytes,
                                std::string* error = nullptr);
    static bool writeAtomically(const std::string& path, std::string_view bytes,
                                std::string* error = nullptr);

    static std::optional<Date> modificationDate(const std::string& path);
    static bool setModificationDate(const std::string& path, Date date);
    static std::optional<std::uint64_t> fileSize(const std::string& path);

    // Names of the entries of a folder, sorted; empty when it cannot be listed.
    static std::vector<std::string> contentsOfDirectory(const std::string& path);

    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool createDirectory(const std::string& path, std::string* error = nullptr);

    // Removes a file, or a folder with everything in it; true when something was removed.
    static bool removeItem(const std::string& path);

    // Refuse to replace an existing destination, so nothing is silently lost.
    static bool moveItem(const std::string& from, const std::string& to,
                         std::string* error = nullptr);
    static bool copyItem(const std::string& from, const std::string& to,
                         std::string* error = nullptr);

    // `folder` + "/" + `name` without doubling the separator.
    static std::string join(const std::string& folder, const std::string& name);
};

}  // namespace platform
