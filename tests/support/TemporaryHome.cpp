/*
 * Gives a test its own home folder. The constructor makes the folder, remembers the current home,
 * points Home at the new folder, and resets the shared user defaults so they are read from there.
 * The destructor does the same in reverse and removes the folder. restart() repeats the switch the
 * way a new process would.
 */
#include "TemporaryHome.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/UserDefaults.h"

namespace {

std::string makeTemporaryFolder() {
    // TMPDIR is used when it is set and non-empty; otherwise /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vela-home-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        throw std::runtime_error("cannot create a temporary home in " + pattern);
    }
    return name.data();
}

}  // namespace

// Members initialise in declaration order, so the new folder is made and the previous home is read
// before setPath changes it.
TemporaryHome::TemporaryHome() : _path(makeTemporaryFolder()), _previousHome(platform::Home::path()) {
    platform::Home::setPath(_path);
    platform::UserDefaults::resetStandardUserDefaults();
}

TemporaryHome::~TemporaryHome() {
    // The shared defaults are dropped before the previous home is restored and the folder is
    // removed.
    platform::UserDefaults::resetStandardUserDefaults();
    platform::Home::setPath(_previousHome);
    platform::FileManager::removeItem(_path);
}

std::string TemporaryHome::documentsDirectory() const { return platform::Home::documentsDirectory(); }

std::string TemporaryHome::preferencesPath() const { return platform::UserDefaults::standardPath(); }

// Sets the same path again and drops the shared defaults, so their next use reads the file from
// disk.
void TemporaryHome::restart() const {
    platform::Home::setPath(_path);
    platform::UserDefaults::resetStandardUserDefaults();
}
