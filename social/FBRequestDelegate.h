#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Error.h"

class FBRequest;

// Hears a graph request's answer, read from JSON, or why it failed.
class FBRequestDelegate {
public:
    virtual ~FBRequestDelegate() = default;

    virtual void requestDidLoad(FBRequest& request, const platform::Value& result) {}
    virtual void requestDidFail(FBRequest& request, const platform::Error& error) {}
};
