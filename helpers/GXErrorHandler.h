#pragma once

#include <string>

// Shows a localised error alert for an error code: the title is the
// translation of code + "_TITLE" (the code itself when there is none), the
// message the translation of code + "_DESCRIPTION" (the given fallback, or
// the localised "An error has occured. \nPlease try again later", when there
// is none), with one "OK" button. Main thread only.
class GXErrorHandler {
public:
    static void showErrorMessage(const std::string& errorCode);
    static void showErrorMessage(const std::string& errorCode, const std::string& defaultMessage);

    // The title and message the alert for the code would show.
    struct Texts {
        std::string title;
        std::string message;
    };
    static Texts textsFor(const std::string& errorCode, const std::string& defaultMessage);
    static std::string genericMessage();
};
