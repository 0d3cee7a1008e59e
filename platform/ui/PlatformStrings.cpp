/*
 * Each lookup goes to Localization with the toolkit's own table, Platform.
 */
#include "platform/ui/PlatformStrings.h"

#include "platform/foundation/Localization.h"

namespace platform {

std::string PlatformStrings::text(const std::string& key) { return Localization::localizedString(key, tableName); }

}  // namespace platform
