#pragma once

#include <string>
#include <vector>

namespace newsroom {

// A small list of accounts or registered applications kept beside a host's
// content in a hidden file (never served): one record a line, fields
// separated by blanks, the last field taking the rest of the line; "#"
// starts a comment.
//
//   morvikleser hemmelig Morvik Leser
class AccountList {
public:
    struct Record {
        std::string name;
        std::string secret;
        std::string description;  // the rest of the line
    };

    static std::vector<Record> read(const std::string& path);
};

}  // namespace newsroom
