#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// The application package: the folder of resources that ships with the
// program (property lists, databases, images, string tables).
//
// The main bundle's folder is, in this order: the folder given with
// setMainBundlePath (the program's option, tests); the environment variable
// VELA_RESOURCES; "resources" next to the program; "../share/vela-morvik/resources"
// from the program's folder (an installed program); the source tree's
// resources folder.
class Bundle {
public:
    static std::shared_ptr<const Bundle> mainBundle();
    static void setMainBundlePath(const std::string& resourcePath);
    static void useDefaultMainBundle();  // forget setMainBundlePath
    static std::string locateResources();

    explicit Bundle(std::string resourcePath);

    const std::string& resourcePath() const { return _resourcePath; }

    // The path of resource "<name>.<type>" (or just `name` when `type` is
    // empty), in the package's top folder or in `directory` below it; empty
    // when there is no such file. Names that would leave the package ("..",
    // absolute paths) find nothing. Resources the build makes (the prepared
    // databases) are found in the build's generated resources folder when the
    // package's folder has no file of that name.
    std::string pathForResource(const std::string& name, const std::string& type) const;
    std::string pathForResource(const std::string& name, const std::string& type, const std::string& directory) const;

    // The resource's bytes; nothing when it is missing or unreadable.
    std::optional<Data> contentsOfResource(const std::string& name, const std::string& type) const;
    std::optional<Data> contentsOfResource(const std::string& name, const std::string& type,
                                           const std::string& directory) const;

    // Paths of every resource of the given type in `directory` (the top
    // folder when empty), sorted.
    std::vector<std::string> pathsForResourcesOfType(const std::string& type, const std::string& directory = "") const;

    // Images by name, as the toolkit asks for them: "placeholder" finds
    // placeholder.png (or .jpg, .jpeg, .gif), "logo.png" finds itself; in the
    // top folder, then in "images". Decoding is the image class's business.
    std::string pathForImageResource(const std::string& name) const;
    std::optional<Data> imageDataNamed(const std::string& name) const;

    static constexpr const char* imagesDirectory = "images";

private:
    std::string _resourcePath;
};

}  // namespace platform
