#pragma once

#include <string>

// A fresh home folder for one test: the application's home (documents,
// preferences) and the shared user defaults point into a new temporary folder
// while this object lives. The destructor puts the previous home back and
// removes the folder with everything in it.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& path() const { return _path; }
    std::string documentsDirectory() const;
    std::string preferencesPath() const;  // the user defaults file

    // What a new process would see: the home is chosen again (and cleared of
    // what killed writers left) and the shared user defaults are read from
    // disk again on their next use.
    void restart() const;

private:
    std::string _path;
    std::string _previousHome;
};
