#pragma once

#include <memory>
#include <string>

#include "social/FBDialog.h"

// The Facebook sign-in dialog. Its page ends at the application's own
// address ("fb<application id>://authorize#access_token=…&expires_in=…", or
// with "error_reason" when the reader said no), which the dialog hands to the
// application as the system hands over an address another application opened:
// to the application delegate's handleOpenURL, which passes it to the client.
class FBLoginDialog : public FBDialog {
public:
    FBLoginDialog(std::string URL, std::string applicationScheme, std::weak_ptr<Facebook> session);

protected:
    bool isCallback(const std::string& URL) const override;
    void callbackArrived(const std::string& URL) override;
    void dialogCancelled() override;

private:
    std::string _applicationScheme;  // "fb140000000000001"
};
