#include "platform/foundation/TemporaryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Random.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* marker = ".tmp-";
constexpr std::size_t uniqueLength = 6;  // what mkstemp puts in place of XXXXXX
// Documents/<list>/<image> is the deepest the application writes.
constexpr int deepestLevel = 4;

// With "a/notes.json" in process 412, the file part is ".notes.json.tmp-412-", placed in "a". A
// path with no folder part is placed in ".".
std::string prefixFor(const std::string& path) {
    fs::path file(path);
    std::string folder = file.parent_path().string();
    return FileManager::join(folder.empty() ? "." : folder,
                             "." + file.filename().string() + marker + std::to_string(::getpid()) + "-");
}

bool isAlphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Signal 0 only checks the process. ESRCH means there is no such process, so a live process, EPERM
// for another user's process and the caller's own id all count as not ended.
bool hasEnded(pid_t writer) { return writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryFiles::templateNextTo(const std::string& path) {
    return prefixFor(path) + std::string(uniqueLength, 'X');
}

std::string TemporaryFiles::pathNextTo(const std::string& path) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = prefixFor(path);
    for (std::size_t i = 0; i < uniqueLength; ++i) {
        // sizeof counts the terminating zero, so subtracting one leaves the 62 letters and digits.
        name += letters[Random::uniform(sizeof letters - 1)];
    }
    return name;
}

bool TemporaryFiles::isLeftByEndedWriter(const std::string& fileName) {
    // "." name ".tmp-" pid "-" six letters or digits
    std::size_t at = fileName.rfind(marker);
    // at < 2 requires a leading dot and at least one character of the target's name before the
    // marker.
    if (fileName.size() < 2 || fileName[0] != '.' || at == std::string::npos || at < 2) {
        return false;
    }
    std::size_t pidStart = at + std::char_traits<char>::length(marker);
    std::size_t dash = fileName.find('-', pidStart);
    // At most nine digits, so the number parsed below stays under 10^9. The total length must end
    // exactly six characters after the dash: ".a.tmp-412-Ab3xYz" has its dash at 10 and length 17.
    if (dash == std::string::npos || dash == pidStart || dash - pidStart > 9 ||
        fileName.size() != dash + 1 + uniqueLength) {
        return false;
    }
    for (std::size_t i = pidStart; i < dash; ++i) {
        if (fileName[i] < '0' || fileName[i] > '9') {
            return false;
        }
    }
    for (std::size_t i = dash + 1; i < fileName.size(); ++i) {
        if (!isAlphanumeric(fileName[i])) {
            return false;
        }
    }
    long writer = std::strtol(fileName.c_str() + pidStart, nullptr, 10);
    return writer > 0 && hasEnded(static_cast<pid_t>(writer));
}

// Error codes keep the walk from throwing. A failed open or step ends the loop, and the count so
// far is returned.
int TemporaryFiles::removeLeftovers(const std::string& folder) {
    int removed = 0;
    std::error_code failure;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, failure);
    for (fs::recursive_directory_iterator end; !failure && entries != end; entries.increment(failure)) {
        // Depth is 0 for entries directly in folder. Folders at depth 3 are listed but not
        // entered, so four levels are searched.
        if (entries.depth() >= deepestLevel - 1) {
            entries.disable_recursion_pending();
        }
        std::error_code unreadable;
        // is_regular_file follows links, so a link to a regular file passes it. The is_symlink
        // test keeps the links themselves from being unlinked.
        if (!entries->is_regular_file(unreadable) || entries->is_symlink(unreadable) ||
            !isLeftByEndedWriter(entries->path().filename().string())) {
            continue;
        }
        // Only successful unlinks are counted; a failing one is passed over.
        removed += ::unlink(entries->path().c_str()) == 0;
    }
    return removed;
}

}  // namespace platform
