#pragma once

#include <string>

#include "platform/ui/Error.h"

class FBDialog;

// Hears how a Facebook dialog ended: completed (with the address the service
// sent back, e.g. with the new post's id), not completed (the reader
// cancelled), or failed.
class FBDialogDelegate {
public:
    virtual ~FBDialogDelegate() = default;

    virtual void dialogCompleteWithUrl(FBDialog& dialog, const std::string& URL) {}
    virtual void dialogDidComplete(FBDialog& dialog) {}
    virtual void dialogDidNotCompleteWithUrl(FBDialog& dialog, const std::string& URL) {}
    virtual void dialogDidNotComplete(FBDialog& dialog) {}
    virtual void didFailWithError(FBDialog& dialog, const platform::Error& error) {}
};
