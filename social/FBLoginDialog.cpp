/*
 * Uses the dialog for sign-in. No dialog delegate is given, so callbacks go to the application
 * delegate and otherwise straight to the client. A callback is any address in the application's
 * own scheme, and a cancel is reported to the client as a cancelled sign-in.
 */
#include "social/FBLoginDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "social/Facebook.h"

FBLoginDialog::FBLoginDialog(std::string URL, std::string applicationScheme, std::weak_ptr<Facebook> session)
    : FBDialog(std::move(URL), {}, std::move(session)), _applicationScheme(std::move(applicationScheme)) {}

// The colon is required, so a scheme that merely begins with the application's scheme does not
// match.
bool FBLoginDialog::isCallback(const std::string& URL) const { return URL.rfind(_applicationScheme + ":", 0) == 0; }

void FBLoginDialog::callbackArrived(const std::string& URL) {
    auto keep = sharedAs<FBLoginDialog>();
    dismiss();
    auto application = platform::Application::sharedApplication();
    if (auto delegate = application->delegate(); delegate && delegate->handleOpenURL(*application, URL)) {
        return;
    }
    // No application delegate took it (the client used on its own).
    if (auto client = session()) {
        client->handleOpenURL(URL);
    }
}

void FBLoginDialog::dialogCancelled() {
    if (auto client = session()) {
        client->loginDialogCancelled();
    }
}
