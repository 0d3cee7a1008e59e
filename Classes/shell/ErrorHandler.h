#pragma once

#include <string>

// The application's error alert: as GXErrorHandler, and it turns the network
// activity indicator off first, since the fetch that failed has ended.
class ErrorHandler {
public:
    static void showErrorMessage(const std::string& errorCode);
    static void showErrorMessage(const std::string& errorCode, const std::string& defaultMessage);
};
