#pragma once

#include <compare>
#include <string>

namespace platform {

// A row of a table: its section and its row within the section.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow(int row, int section) { return IndexPath{section, row}; }

    std::string description() const { return std::to_string(section) + "." + std::to_string(row); }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform
