/*
 * Finds the program's resource folder and the files in it. mainBundle builds one shared Bundle
 * lazily under a mutex, from the path given to setMainBundlePath or else from locateResources.
 * setMainBundlePath and useDefaultMainBundle drop the cached bundle so the next mainBundle call
 * builds a new one, while callers already holding the old shared_ptr keep it. Lookups refuse
 * relative paths that could leave the folder, then try the package folder and after it the build's
 * generated folder; image lookups add the usual extensions and the images subfolder.
 */
#include "platform/foundation/Bundle.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/FileManager.h"

#ifndef VELA_SOURCE_RESOURCES
// Left undefined by the build, the last fallback of locateResources is an empty path.
#define VELA_SOURCE_RESOURCES ""
#endif
// Resources made by the build (the prepared databases), looked for after the
// package's own folder.
#ifndef VELA_GENERATED_RESOURCES
#define VELA_GENERATED_RESOURCES ""
#endif

namespace platform {

namespace {

std::mutex mainBundleMutex;
std::shared_ptr<const Bundle> sharedMainBundle;
std::optional<std::string> chosenResourcePath;

std::string executableFolder() {
    std::error_code failure;
    // Reads the Linux /proc link to the running executable; on failure the empty result makes
    // locateResources skip the program-relative candidates.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::string() : program.parent_path().string();
}

// A relative path that stays inside the folder it is joined to.
bool staysInside(const std::string& relativePath) {
    // Empty text and absolute paths are refused outright.
    if (relativePath.empty() || relativePath.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    // Every slash-separated segment is checked, including the empty one after a trailing slash:
    // "a/../b" fails at its second segment, while "a..b/c" passes because no segment is exactly
    // "..".
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string::npos) {
            end = relativePath.size();
        }
        if (relativePath.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool isRegularFile(const std::string& path) { return FileManager::fileSize(path).has_value(); }

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::shared_ptr<const Bundle> Bundle::mainBundle() {
    std::lock_guard lock(mainBundleMutex);
    if (!sharedMainBundle) {
        // Built while the lock is held, so concurrent first calls share one bundle.
        sharedMainBundle = std::make_shared<const Bundle>(chosenResourcePath ? *chosenResourcePath : locateResources());
    }
    return sharedMainBundle;
}

void Bundle::setMainBundlePath(const std::string& resourcePath) {
    std::lock_guard lock(mainBundleMutex);
    chosenResourcePath = resourcePath;
    // Dropping the cache makes the next mainBundle call use the new path.
    sharedMainBundle.reset();
}

void Bundle::useDefaultMainBundle() {
    std::lock_guard lock(mainBundleMutex);
    chosenResourcePath.reset();
    sharedMainBundle.reset();
}

std::string Bundle::locateResources() {
    // A set but empty VELA_RESOURCES is ignored.
    if (const char* fromEnvironment = std::getenv("VELA_RESOURCES"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::string programFolder = executableFolder();
    if (!programFolder.empty()) {
        for (const char* relative : {"resources", "../share/vela-morvik/resources"}) {
            std::string candidate = FileManager::join(programFolder, relative);
            if (FileManager::isDirectory(candidate)) {
                // Normalised lexically, so "/p/bin/../share/vela-morvik/resources" becomes
                // "/p/share/vela-morvik/resources" without touching the filesystem.
                return std::filesystem::path(candidate).lexically_normal().string();
            }
        }
    }
    return VELA_SOURCE_RESOURCES;
}

Bundle::Bundle(std::string resourcePath) : _resourcePath(std::move(resourcePath)) {}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) const {
    return pathForResource(name, type, "");
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type,
                                    const std::string& directory) const {
    // Name "news" with type "db" gives "news.db"; the combined name is checked, so "../x" as a
    // name, or a directory "a/../..", finds nothing.
    std::string fileName = type.empty() ? name : name + "." + type;
    if (!staysInside(fileName) || (!directory.empty() && !staysInside(directory))) {
        return {};
    }
    // The package folder wins over the generated folder; an empty top, such as an undefined
    // generated folder, is skipped.
    for (const std::string& top : {_resourcePath, std::string(VELA_GENERATED_RESOURCES)}) {
        if (top.empty()) {
            continue;
        }
        std::string folder = directory.empty() ? top : FileManager::join(top, directory);
        std::string path = FileManager::join(folder, fileName);
        if (isRegularFile(path)) {
            return path;
        }
    }
    return {};
}

std::optional<Data> Bundle::contentsOfResource(const std::string& name, const std::string& type) const {
    return contentsOfResource(name, type, "");
}

std::optional<Data> Bundle::contentsOfResource(const std::string& name, const std::string& type,
                                               const std::string& directory) const {
    std::string path = pathForResource(name, type, directory);
    if (path.empty()) {
        return std::nullopt;
    }
    return FileManager::contentsAtPath(path);
}

std::vector<std::string> Bundle::pathsForResourcesOfType(const std::string& type, const std::string& directory) const {
    std::vector<std::string> paths;
    if (!directory.empty() && !staysInside(directory)) {
        return paths;
    }
    // Only the package folder is listed, not the generated resources folder; type "png" keeps
    // names ending in ".png", and an empty type keeps every file.
    std::string folder = directory.empty() ? _resourcePath : FileManager::join(_resourcePath, directory);
    for (const std::string& name : FileManager::contentsOfDirectory(folder)) {
        std::string path = FileManager::join(folder, name);
        if ((type.empty() || endsWith(name, "." + type)) && isRegularFile(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::string Bundle::pathForImageResource(const std::string& name) const {
    // Any extension in the last component counts, so "logo.png" and also "icon.large" are looked
    // up only as given; a bare name tries png, jpg, jpeg and gif in the top folder (the empty
    // directory), then the same in images.
    bool hasExtension = std::filesystem::path(name).has_extension();
    for (const char* directory : {"", imagesDirectory}) {
        if (hasExtension) {
            if (std::string path = pathForResource(name, "", directory); !path.empty()) {
                return path;
            }
            continue;
        }
        for (const char* type : {"png", "jpg", "jpeg", "gif"}) {
            if (std::string path = pathForResource(name, type, directory); !path.empty()) {
                return path;
            }
        }
    }
    return {};
}

std::optional<Data> Bundle::imageDataNamed(const std::string& name) const {
    std::string path = pathForImageResource(name);
    if (path.empty()) {
        return std::nullopt;
    }
    return FileManager::contentsAtPath(path);
}

}  // namespace platform
