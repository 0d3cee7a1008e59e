/*
 * Both overloads end in GXErrorHandler; the one-argument form passes its generic message as the
 * default.
 */
#include "Classes/shell/ErrorHandler.h"

#include "helpers/GXErrorHandler.h"
#include "platform/ui/Application.h"

void ErrorHandler::showErrorMessage(const std::string& errorCode) {
    showErrorMessage(errorCode, GXErrorHandler::genericMessage());
}

void ErrorHandler::showErrorMessage(const std::string& errorCode, const std::string& defaultMessage) {
    platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    GXErrorHandler::showErrorMessage(errorCode, defaultMessage);
}
