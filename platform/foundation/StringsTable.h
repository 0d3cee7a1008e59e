#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

// A string table in the classic "key" = "value"; format:
//
//   /* A comment */
//   "Weather" = "V\u00e6ret";   // also a comment
//   "Line" = "one\ntwo \"quoted\"";
//
// Escapes: \" \\ \n \t \r \' \0, \Uxxxx (UTF-16 code units), octal \ooo.
// Keys may also be written without quotes when they are plain words, and
// "key"; alone stands for "key" = "key";. Text is UTF-8 (a UTF-8 byte order
// mark is skipped) or UTF-16 with a byte order mark.
class StringsTable {
public:
    using Entries = std::map<std::string, std::string>;

    // The entries read before the first fault; `error` names the fault and
    // its line, and stays empty when the whole text was read.
    static Entries parse(std::string_view text, std::string* error = nullptr);

    // The table in a file; empty (with the reason) when the file cannot be read.
    static Entries load(const std::string& path, std::string* error = nullptr);
};

}  // namespace platform
