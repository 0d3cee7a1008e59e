/*
 * Parses a record file line by line into name, secret and the rest of the line; a missing or
 * unreadable file gives an empty list.
 */
#include "newsroom/src/AccountList.h"

#include <fstream>
#include <sstream>

namespace newsroom {

std::vector<AccountList::Record> AccountList::read(const std::string& path) {
    std::vector<Record> records;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Record record;
        // A line with fewer than two fields is skipped; the description is what remains after
        // leading blanks are dropped, and may be empty.
        if (!(fields >> record.name >> record.secret)) {
            continue;
        }
        std::getline(fields >> std::ws, record.description);
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace newsroom
