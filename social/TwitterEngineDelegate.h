#pragma once

#include <optional>
#include <string>

#include "platform/ui/Error.h"

// Hears the Twitter client: it keeps the signed-in user's authorisation data
// where the application wants it, and learns how each status update went,
// by the identifier sendUpdate answered.
class TwitterEngineDelegate {
public:
    virtual ~TwitterEngineDelegate() = default;

    // The authorisation data of `username` after a sign-in, to be kept.
    virtual void storeCachedTwitterOAuthData(const std::string& data, const std::string& username) {}
    // The data kept for `username` (empty: the user last signed in), or none.
    virtual std::optional<std::string> cachedTwitterOAuthDataForUsername(const std::string& username) {
        return std::nullopt;
    }

    virtual void requestSucceeded(const std::string& connectionIdentifier) {}
    virtual void requestFailed(const std::string& connectionIdentifier, const platform::Error& error) {}
};
