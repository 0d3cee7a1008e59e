#pragma once

#include <string>

namespace platform {

// The application's own folder for this run, in the shape the application
// expects of its sandbox:
//
//   <home>/Documents/                 the documents folder (cache database, image folders)
//   <home>/Library/Preferences/       the user defaults
//   <home>/Library/Caches/
//
// The home is the folder given by the program's --home option (setPath), else
// the environment variable VELA_HOME, else $XDG_DATA_HOME/vela-morvik, else
// ~/.local/share/vela-morvik. A relative folder is made absolute from the
// working folder when it is chosen. Tests point it at a temporary folder.
class Home {
public:
    static std::string path();
    static void setPath(const std::string& path);
    static void usePathFromEnvironment();  // forget setPath
    static std::string pathFromEnvironment();

    // These folders are created when missing. The first of them asked for in
    // a run, after the home was chosen, also clears the home of the temporary
    // files that writers killed in earlier runs left behind (TemporaryFiles).
    static std::string documentsDirectory();
    static std::string libraryDirectory();
    static std::string preferencesDirectory();
    static std::string cachesDirectory();
};

}  // namespace platform
