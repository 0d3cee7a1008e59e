#pragma once

#include <string>

namespace platform {

// The toolkit's own texts (the More tab, bar buttons that show a word, the
// customising sheet, the photo picker), which follow the reader's language
// as the application's do. They come from the table "Platform.strings" in the
// main bundle's "<language>.lproj" folders: first the current language's
// (Localization::language()), then the English one; a key found in neither
// reads as itself.
class PlatformStrings {
public:
    static constexpr const char* tableName = "Platform";

    static std::string text(const std::string& key);
};

inline std::string platformString(const std::string& key) { return PlatformStrings::text(key); }

}  // namespace platform
