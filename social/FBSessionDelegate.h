#pragma once

#include <string>

#include "platform/foundation/Date.h"

// Hears the Facebook client's session: signed in, not signed in (cancelled
// by the reader or refused), a new token, signed out, and a session the
// service no longer accepts.
class FBSessionDelegate {
public:
    virtual ~FBSessionDelegate() = default;

    virtual void fbDidLogin() {}
    virtual void fbDidNotLogin(bool cancelled) {}
    virtual void fbDidExtendToken(const std::string& accessToken, platform::Date expiresAt) {}
    virtual void fbDidLogout() {}
    virtual void fbSessionInvalidated() {}
};
