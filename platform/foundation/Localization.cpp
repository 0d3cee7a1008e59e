/*
 * Looks up localized strings under one mutex. The language comes from the environment unless set,
 * and it is decided on first use. Tables are loaded from the main bundle on first use and cached
 * by resource path, table and language. A lookup falls back from the current language to the
 * development language, then to the key itself. The shared-instance reset returns the language to
 * the environment's choice; reload empties the cache.
 */
#include "platform/foundation/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {

// Guards chosenLanguage and loadedTables.
std::mutex localizationMutex;
// Empty until the language is first needed or set.
std::optional<std::string> chosenLanguage;
// Tables by resource folder, table and language, so that a test's own bundle gets its own.
std::map<std::string, StringsTable::Entries> loadedTables;

// The caller must hold localizationMutex. The reference points into the map and is valid until
// reload() clears it. A missing file is cached as an empty table, so it is not looked for again
// until reload().
const StringsTable::Entries& tableLocked(const std::string& table, const std::string& language) {
    std::shared_ptr<const Bundle> bundle = Bundle::mainBundle();
    std::string cacheKey = bundle->resourcePath() + "\n" + table + "\n" + language;
    auto found = loadedTables.find(cacheKey);
    if (found != loadedTables.end()) {
        return found->second;
    }
    StringsTable::Entries entries;
    std::string path = bundle->pathForResource(table, "strings", language + ".lproj");
    if (!path.empty()) {
        std::string error;
        entries = StringsTable::load(path, &error);
        // Entries read before an error are still cached.
        if (!error.empty()) {
            Log::line("String table " + error);
        }
    }
    return loadedTables.emplace(cacheKey, std::move(entries)).first->second;
}

std::string currentLanguageLocked() {
    if (!chosenLanguage) {
        chosenLanguage = Localization::languageFromEnvironment();
    }
    return *chosenLanguage;
}

}  // namespace

std::string Localization::localizedString(const std::string& key) { return localizedString(key, tableName); }

std::string Localization::localizedString(const std::string& key, const std::string& tableFile) {
    std::lock_guard lock(localizationMutex);
    std::string language = currentLanguageLocked();
    const StringsTable::Entries& table = tableLocked(tableFile, language);
    if (auto found = table.find(key); found != table.end()) {
        return found->second;
    }
    // Skips a second lookup in the same table when the language already is the development
    // language.
    if (language != developmentLanguage) {
        const StringsTable::Entries& fallback = tableLocked(tableFile, developmentLanguage);
        if (auto found = fallback.find(key); found != fallback.end()) {
            return found->second;
        }
    }
    return key;
}

std::string Localization::language() {
    std::lock_guard lock(localizationMutex);
    return currentLanguageLocked();
}

void Localization::setLanguage(const std::string& language) {
    std::lock_guard lock(localizationMutex);
    chosenLanguage = language;
}

void Localization::useLanguageFromEnvironment() {
    std::lock_guard lock(localizationMutex);
    chosenLanguage.reset();
}

std::string Localization::languageFromEnvironment() {
    // The first variable that is set and not empty decides, even when it is not Norwegian:
    // LANGUAGE="de:nb" gives "de", and so "en".
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string first(value);
            // LANGUAGE may list several locales separated by ':'; only the first is used.
            return languageForLocale(first.substr(0, first.find(':')));
        }
    }
    return developmentLanguage;
}

std::string Localization::languageForLocale(const std::string& localeName) {
    // The language part ends at the first '_', '-', '.' or '@': "nb_NO.UTF-8" gives "nb", and "no"
    // and "nn" also give "nb".
    std::string language = localeName.substr(0, localeName.find_first_of("_-.@"));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (language == "nb" || language == "no" || language == "nn") {
        return "nb";
    }
    return developmentLanguage;
}

void Localization::reload() {
    std::lock_guard lock(localizationMutex);
    loadedTables.clear();
}

namespace {
// Registers the return to the environment's language with the settings-stage reset.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "Localization", SharedInstances::Stage::settings, [] { Localization::useLanguageFromEnvironment(); });
}  // namespace

}  // namespace platform
