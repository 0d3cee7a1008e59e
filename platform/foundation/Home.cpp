/*
 * Chooses the application's home folder once per run, from setPath or the environment, and hands
 * out named subfolders of it, creating them when missing. One mutex guards the chosen path and the
 * record of which home has been cleared of leftover temporary files. The first subfolder asked for
 * after a home is chosen triggers that clearing. setPath and usePathFromEnvironment reset both
 * records, so a new home is cleared again on its first use.
 */
#include "platform/foundation/Home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TemporaryFiles.h"

namespace platform {

namespace {

constexpr const char* applicationFolderName = "vela-morvik";

std::mutex homeMutex;
// Empty until path() first runs, or again after usePathFromEnvironment, and then filled from the
// environment on the next call.
std::optional<std::string> chosenPath;
// The home whose leftovers of killed writers were cleared in this run.
std::optional<std::string> clearedPath;

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string userHomeFolder() {
    // HOME comes first, then the password database; only when both give nothing does it fall back
    // to a per-user folder under /tmp named with the numeric user id.
    std::string home = environmentValue("HOME");
    if (!home.empty()) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/tmp/" + std::string(applicationFolderName) + "-" + std::to_string(::getuid());
}

// The first use of a home in a run clears what writers killed in an earlier
// run left behind (see TemporaryFiles).
void clearLeftoversOnce(const std::string& home) {
    {
        std::lock_guard lock(homeMutex);
        // The home is recorded under the lock, and the removal itself runs with the mutex
        // released; a second caller for the same home returns at once.
        if (clearedPath == home) {
            return;
        }
        clearedPath = home;
    }
    TemporaryFiles::removeLeftovers(home);
}

std::string subfolder(const std::string& relativePath) {
    // path() takes the mutex itself, so it is called here outside any held lock; std::mutex is not
    // recursive.
    std::string home = Home::path();
    clearLeftoversOnce(home);
    std::string folder = FileManager::join(home, relativePath);
    if (!FileManager::isDirectory(folder)) {
        // A folder that cannot be made is only logged; its path is still returned.
        if (Outcome<void> made = FileManager::createDirectory(folder); !made) {
            Log::line(made.error);
        }
    }
    return folder;
}

// A relative home is taken from the folder the program started in, once:
// addresses made from it (file:// links of stored pages) need the whole path.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    std::error_code error;
    // If the working folder cannot be found, the relative path is kept as given.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return path;
    }
    std::string made = absolute.lexically_normal().string();
    // Trailing slashes are trimmed but a lone "/" is kept: with working folder /srv, "data/"
    // becomes "/srv/data".
    while (made.size() > 1 && made.back() == '/') {
        made.pop_back();
    }
    return made;
}

}  // namespace

std::string Home::path() {
    std::lock_guard lock(homeMutex);
    if (!chosenPath) {
        chosenPath = pathFromEnvironment();
    }
    return *chosenPath;
}

void Home::setPath(const std::string& path) {
    std::lock_guard lock(homeMutex);
    chosenPath = absolutePath(path);
    // Forgets which home was cleared, so the new one is cleared on its next subfolder request.
    clearedPath.reset();
}

void Home::usePathFromEnvironment() {
    std::lock_guard lock(homeMutex);
    chosenPath.reset();
    clearedPath.reset();
}

std::string Home::pathFromEnvironment() {
    std::string explicitHome = environmentValue("VELA_HOME");
    if (!explicitHome.empty()) {
        return absolutePath(explicitHome);
    }
    std::string dataHome = environmentValue("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of .local/share under the user's home.
    if (dataHome.empty() || dataHome.front() != '/') {
        dataHome = FileManager::join(userHomeFolder(), ".local/share");
    }
    return FileManager::join(dataHome, applicationFolderName);
}

std::string Home::documentsDirectory() { return subfolder("Documents"); }

std::string Home::libraryDirectory() { return subfolder("Library"); }

std::string Home::preferencesDirectory() { return subfolder("Library/Preferences"); }

std::string Home::cachesDirectory() { return subfolder("Library/Caches"); }

}  // namespace platform
