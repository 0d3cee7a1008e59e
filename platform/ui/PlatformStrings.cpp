#include "platform/ui/PlatformStrings.h"

#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"

namespace platform {

namespace {

std::mutex tablesMutex;
// By resource folder and language, so that a test's own bundle gets its own.
std::map<std::string, StringsTable::Entries> loadedTables;

const StringsTable::Entries& tableLocked(const std::string& language) {
    std::shared_ptr<const Bundle> bundle = Bundle::mainBundle();
    std::string cacheKey = bundle->resourcePath() + "\n" + language;
    auto found = loadedTables.find(cacheKey);
    if (found != loadedTables.end()) {
        return found->second;
    }
    StringsTable::Entries entries;
    std::string path =
        bundle->pathForResource(PlatformStrings::tableName, "strings", language + ".lproj");
    if (!path.empty()) {
        std::string error;
        entries = StringsTable::load(path, &error);
        if (!error.empty()) {
            Log::line("String table " + error);
        }
    }
    return loadedTables.emplace(cacheKey, std::move(entries)).first->second;
}

}  // namespace

std::string PlatformStrings::text(const std::string& key) {
    std::string language = Localization::language();
    std::lock_guard lock(tablesMutex);
    for (const std::string& tried : {language, std::string(Localization::developmentLanguage)}) {
        const StringsTable::Entries& table = tableLocked(tried);
        if (auto found = table.find(key); found != table.end()) {
            return found->second;
        }
    }
    return key;
}

}  // namespace platform
