#pragma once

#include <string>

class OAuthTwitterController;

// Hears how a Twitter sign-in ended. After a successful or failed sign-in
// the sign-in screen closes itself; a cancelled one is left to the delegate
// to close.
class OAuthTwitterControllerDelegate {
public:
    virtual ~OAuthTwitterControllerDelegate() = default;

    virtual void authenticatedWithUsername(OAuthTwitterController& controller, const std::string& username) {}
    virtual void OAuthTwitterControllerFailed(OAuthTwitterController& controller) {}
    virtual void OAuthTwitterControllerCanceled(OAuthTwitterController& controller) {}
};
