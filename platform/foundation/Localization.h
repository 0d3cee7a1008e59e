#pragma once

#include <string>

namespace platform {

// The application's localised texts. Every text the reader sees is looked up
// with its English wording as the key in the main bundle's string table
// "<language>.lproj/Localizable.strings": first the current language's table,
// then the English one; a key found in neither reads as itself.
//
// The language is Norwegian Bokmål ("nb") when the environment asks for
// Norwegian (LANGUAGE, LC_ALL, LC_MESSAGES or LANG starting with "nb", "no"
// or "nn"), and English ("en") otherwise. Tests set it.
class Localization {
public:
    static std::string localizedString(const std::string& key);
    // The same lookup in another table of the bundle ("<language>.lproj/<table>.strings").
    static std::string localizedString(const std::string& key, const std::string& table);

    static std::string language();
    static void setLanguage(const std::string& language);
    static void useLanguageFromEnvironment();
    static std::string languageFromEnvironment();
    // "nb_NO.UTF-8" → "nb"; anything not Norwegian → "en".
    static std::string languageForLocale(const std::string& localeName);

    // Forgets the tables read so far (after resource files changed on disk).
    static void reload();

    static constexpr const char* developmentLanguage = "en";
    static constexpr const char* tableName = "Localizable";
};

inline std::string localizedString(const std::string& key) { return Localization::localizedString(key); }

}  // namespace platform
