/*
 * Thin wrappers over the standard user defaults: reads go straight through, and every write or
 * removal is followed by synchronize so the change is flushed before returning.
 */
#include "screens/SettingsModel.h"

#include "platform/foundation/UserDefaults.h"

using platform::UserDefaults;
using platform::Value;

Value SettingsModel::getSettingsValueForKey(const std::string& key) {
    return UserDefaults::standardUserDefaults()->objectForKey(key);
}

void SettingsModel::setSettingsValueForKey(const std::string& key, const Value& settingsValue) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setObject(settingsValue, key);
    defaults->synchronize();
}

void SettingsModel::resetSettingsValueForKey(const std::string& key) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(key);
    defaults->synchronize();
}
