/*
 * Maps names from the page's requests to files on disk, each with a content type. Each lookup
 * checks the name, takes the type from its extension and resolves the path through every link. The
 * resolved path must be a regular file inside the expected folder: the page folder, the bundle's
 * resource folder, or the two named fonts. locatePage picks the page folder once, as the
 * constructor's default, and read loads a found file whole.
 */
#include "app/browser/SimulatorFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/TextMeasurement.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string>& contentTypes() {
    static const std::map<std::string, std::string> types{{".html", "text/html; charset=utf-8"},
                                                          {".js", "text/javascript; charset=utf-8"},
                                                          {".css", "text/css; charset=utf-8"},
                                                          {".png", "image/png"},
                                                          {".jpg", "image/jpeg"},
                                                          {".jpeg", "image/jpeg"},
                                                          {".gif", "image/gif"},
                                                          {".ttf", "font/ttf"}};
    return types;
}

// The extension is lowercased before lookup, so "LOGO.PNG" gives "image/png"; a name with no
// extension, or an unlisted one, gets no type and so is not served.
std::optional<std::string> contentTypeOf(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto found = contentTypes().find(extension);
    return found == contentTypes().end() ? std::nullopt : std::optional(found->second);
}

// Bundle images are limited to types starting with "image/", so a listed ".html" or ".js" name is
// refused there.
bool isPicture(const std::string& contentType) { return contentType.rfind("image/", 0) == 0; }

// A name without any folder: no separator, not "." or "..", not hidden.
bool isPlainName(const std::string& name) {
    // Checked before any path is built, so "../x", "sub/x", ".hidden" or a name with an embedded
    // NUL byte is refused without touching the disk.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.front() != '.' && name.find('\0') == std::string::npos;
}

// The regular file at `path` once every link is followed, when it lies inside `folder`.
std::optional<fs::path> regularFileInside(const fs::path& path, const fs::path& folder) {
    std::error_code failure;
    // canonical follows every symbolic link and fails on a missing file, so a link inside the
    // folder that points outside is judged by where it really leads.
    fs::path real = fs::canonical(path, failure);
    if (failure) {
        return std::nullopt;
    }
    fs::path root = fs::canonical(folder, failure);
    if (failure || !fs::is_regular_file(real, failure)) {
        return std::nullopt;
    }
    // Compares path components, not characters: root /srv/page and real /srv/page/index.html leave
    // rootEnd at the end and realAt at "index.html", so the file is accepted, while /srv/pages/x
    // differs at "pages" and is refused.
    auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    // realAt at the end would mean the path is the folder itself, which is also refused.
    if (rootEnd != root.end() || realAt == real.end()) {
        return std::nullopt;
    }
    return real;
}

}  // namespace

SimulatorFiles::SimulatorFiles(std::string pageDirectory) : _pageDirectory(std::move(pageDirectory)) {}

std::optional<SimulatorFiles::File> SimulatorFiles::pageFile(const std::string& name) const {
    if (!isPlainName(name)) {
        return std::nullopt;
    }
    // The type and the resolved path are both worked out first, and either one missing means
    // nothing is found.
    auto type = contentTypeOf(name);
    auto real = regularFileInside(fs::path(_pageDirectory) / name, _pageDirectory);
    if (!type || !real) {
        return std::nullopt;
    }
    return File{real->string(), *type};
}

std::optional<SimulatorFiles::File> SimulatorFiles::bundleImage(const std::string& name) const {
    auto type = contentTypeOf(name);
    if (!isPlainName(name) || !type || !isPicture(*type)) {
        return std::nullopt;
    }
    auto bundle = platform::Bundle::mainBundle();
    // An empty path from the bundle means no such image, and it is refused before canonical is
    // tried on it.
    std::string path = bundle->pathForImageResource(name);
    auto real = path.empty() ? std::nullopt : regularFileInside(path, bundle->resourcePath());
    if (!real) {
        return std::nullopt;
    }
    return File{real->string(), *type};
}

std::optional<SimulatorFiles::File> SimulatorFiles::font(const std::string& name) const {
    // Only these two names are accepted; the font's path comes from text measurement and is
    // checked only for being a regular file, not for lying inside a folder.
    if (name != "regular.ttf" && name != "bold.ttf") {
        return std::nullopt;
    }
    std::string path = platform::TextMeasurement::fontPath(name == "bold.ttf");
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) {
        return std::nullopt;
    }
    return File{path, "font/ttf"};
}

std::string SimulatorFiles::locatePage() {
    // The environment variable wins when set and non-empty.
    if (const char* fromEnvironment = std::getenv("VELA_BROWSER_PAGE"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::error_code failure;
    // /proc/self/exe names the running program on Linux; when it cannot be read, the folder beside
    // the program is skipped.
    fs::path program = fs::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        fs::path beside = program.parent_path() / "browser-page";
        if (fs::is_directory(beside, failure)) {
            return beside.string();
        }
    }
#ifdef VELA_BROWSER_PAGE
    // A build may fix the folder at compile time; otherwise a path relative to the working
    // directory is used.
    return VELA_BROWSER_PAGE;
#else
    return "app/browser/page";
#endif
}

std::optional<std::string> SimulatorFiles::read(const File& file) {
    // Opened in binary mode so image and font bytes are not changed; a file that cannot be opened
    // gives nothing instead of an empty body.
    std::ifstream in(file.path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
