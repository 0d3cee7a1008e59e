#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The reader's settings in the user defaults. Every change is written to disk
// before the call returns, so nothing set is lost if the application is
// stopped right after.
class SettingsModel {
public:
    // The stored value, or none.
    static platform::Value getSettingsValueForKey(const std::string& key);
    // Storing none removes the key.
    static void setSettingsValueForKey(const std::string& key, const platform::Value& settingsValue);
    static void resetSettingsValueForKey(const std::string& key);
};
