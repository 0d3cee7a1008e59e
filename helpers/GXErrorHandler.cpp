/*
 * Builds an alert's title and message by looking up keys made from the error code, and shows them
 * in an alert with one button. The two-argument showErrorMessage does the work; the one-argument
 * form only supplies the generic message as the fallback.
 */
#include "helpers/GXErrorHandler.h"

#include <memory>

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"

namespace {

// The translation of `key`, or `fallback` when the string table has none
// (a missing translation comes back as the key itself).
std::string translationOr(const std::string& key, const std::string& fallback) {
    std::string translation = platform::localizedString(key);
    // A translation that happens to equal its key also counts as missing and gives the fallback.
    return translation == key ? fallback : translation;
}

}  // namespace

std::string GXErrorHandler::genericMessage() {
    return platform::localizedString("An error has occured. \nPlease try again later");
}

GXErrorHandler::Texts GXErrorHandler::textsFor(const std::string& errorCode, const std::string& defaultMessage) {
    // For code "E42": the title comes from "E42_TITLE", else "E42"; the message from
    // "E42_DESCRIPTION", else defaultMessage.
    return {translationOr(errorCode + "_TITLE", errorCode), translationOr(errorCode + "_DESCRIPTION", defaultMessage)};
}

void GXErrorHandler::showErrorMessage(const std::string& errorCode) { showErrorMessage(errorCode, genericMessage()); }

void GXErrorHandler::showErrorMessage(const std::string& errorCode, const std::string& defaultMessage) {
    Texts texts = textsFor(errorCode, defaultMessage);
    auto alert = std::make_shared<platform::AlertView>(texts.title, texts.message, nullptr, "OK");
    alert->show();
}
