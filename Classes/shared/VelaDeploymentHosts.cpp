/*
 * Reads the package's hosts.plist into a role-to-host dictionary, cached behind a mutex and read
 * again only when the file's path, modification time or size differs from the cached ones.
 */
#include "Classes/shared/VelaDeploymentHosts.h"

#include <cstdint>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Screens ask for the hosts many times while the application starts: the
// table is read again only when another package, or a changed file, is asked.
struct ReadHosts {
    std::mutex mutex;
    std::string path;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    platform::Value hosts;
};

ReadHosts& readHosts() {
    static ReadHosts read;
    return read;
}

}  // namespace

platform::Value VelaDeploymentHosts::allHosts() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    if (path.empty()) {
        return platform::Value::dictionary();
    }
    std::error_code failure;
    auto written = std::filesystem::last_write_time(path, failure);
    std::uintmax_t size = failure ? 0 : std::filesystem::file_size(path, failure);
    // When the time or size cannot be read, the file is read directly on every call and the cache
    // is left untouched.
    if (failure) {
        return platform::PropertyList::dictionaryWithContentsOfFile(path);
    }
    ReadHosts& read = readHosts();
    std::lock_guard lock(read.mutex);
    // A first call always reads, since the cached path starts empty and only a non-empty path gets
    // this far.
    if (read.path != path || read.written != written || read.size != size) {
        read.hosts = platform::PropertyList::dictionaryWithContentsOfFile(path);
        read.path = path;
        read.written = written;
        read.size = size;
    }
    return read.hosts;
}

std::string VelaDeploymentHosts::hostForRole(const std::string& role) { return allHosts()[role].string(); }
