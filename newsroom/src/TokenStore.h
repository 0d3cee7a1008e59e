#pragma once

#include <map>
#include <string>
#include <vector>

namespace newsroom {

// The tokens a social service gave out, kept in a file of the newsroom's data
// folder as a real service keeps them: a newsroom started again honours the
// tokens the application still holds. Each token has a few words with it (its
// secret, its application, its user). Without a file, nothing is kept.
class TokenStore {
public:
    using Tokens = std::map<std::string, std::vector<std::string>>;

    // A service's file in `dataDirectory` ("twitter-tokens.plist"); none when it is empty.
    TokenStore(const std::string& dataDirectory, const std::string& fileName);

    Tokens load() const;
    // Written whole, in place of the file before.
    bool save(const Tokens& tokens) const;

private:
    std::string _path;
};

}  // namespace newsroom
