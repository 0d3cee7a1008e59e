/*
 * Keeps a map from token to its list of words in one XML property list at the constructor's path.
 * load reads it back and save rewrites it whole. An empty data folder gives an empty path, which
 * turns both into no-ops: nothing is read and nothing is written.
 */
#include "newsroom/src/TokenStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace newsroom {

TokenStore::TokenStore(const std::string& dataDirectory, const std::string& fileName)
    : _path(dataDirectory.empty() ? std::string() : platform::FileManager::join(dataDirectory, fileName)) {}

TokenStore::Tokens TokenStore::load() const {
    Tokens tokens;
    if (_path.empty() || !platform::FileManager::fileExists(_path)) {
        return tokens;
    }
    // A missing or unreadable file counts as no tokens, not as an error.
    auto list = platform::PropertyList::readFile(_path);
    if (!list) {
        return tokens;
    }
    for (const auto& [token, words] : list.value.dictionaryRef()) {
        std::vector<std::string>& kept = tokens[token];
        for (const auto& word : words.arrayRef()) {
            kept.push_back(word.string());
        }
    }
    return tokens;
}

bool TokenStore::save(const Tokens& tokens) const {
    if (_path.empty()) {
        return true;
    }
    platform::Value list = platform::Value::dictionary();
    for (const auto& [token, words] : tokens) {
        platform::Value kept = platform::Value::array();
        for (const auto& word : words) {
            kept.append(word);
        }
        list.set(token, std::move(kept));
    }
    return static_cast<bool>(platform::PropertyList::writeFile(list, _path, platform::PropertyList::Format::XML));
}

}  // namespace newsroom
