#pragma once

#include <optional>
#include <string>

// The files the simulator serves, and no others: the page's own files (a plain
// name in its folder), pictures of the application package by name, and the
// fonts that text is measured with. A request naming anything else, by a path
// that climbs out, a link or another kind of file, finds nothing.
class SimulatorFiles {
public:
    struct File {
        std::string path;
        std::string contentType;
    };

    explicit SimulatorFiles(std::string pageDirectory = locatePage());

    std::optional<File> pageFile(const std::string& name) const;
    std::optional<File> bundleImage(const std::string& name) const;
    std::optional<File> font(const std::string& name) const;  // "regular.ttf" or "bold.ttf"

    // The page's folder: VELA_BROWSER_PAGE from the environment, "browser-page"
    // next to the program, else the source tree's.
    static std::string locatePage();

    static std::optional<std::string> read(const File& file);

private:
    std::string _pageDirectory;
};
