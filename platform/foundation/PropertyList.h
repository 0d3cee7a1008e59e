#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Outcome.h"
#include "platform/foundation/Value.h"

namespace platform {

// The outcome of reading a property list: the value, or none and the reason.
using PropertyListReading = Outcome<Value>;

// The outcome of writing a property list: the bytes, or none and the reason.
struct PropertyListWriting : Outcome<void> {
    Data bytes;

    static PropertyListWriting success(Data bytes) {
        return PropertyListWriting{Outcome<void>::success(), std::move(bytes)};
    }
    static PropertyListWriting failure(std::string reason) {
        return PropertyListWriting{Outcome<void>::failure(std::move(reason)), {}};
    }
};

// XML and binary property lists to and from Values. The binary form has its
// own reader and writer (PropertyListBinaryReader, PropertyListBinaryWriter:
// documents of thousands of stories go through it, and libplist builds and
// walks a tree of its own on the way); XML goes through libplist.
//
// Every kind of property-list value round-trips: bool, integer (negative ones
// too), real, string, data, date, array and dictionary. Dates keep every
// fraction of a second in the binary format; XML keeps whole seconds and
// dates within about 68 years of 2001 (later or earlier ones are stored as
// the nearest such date). A Value holding null or none cannot be written: the
// writing fails and says where it was found.
//
// Unreadable bytes never crash: the reading answers none and a reason.
class PropertyList {
public:
    enum class Format { Binary, XML };

    // Containers nested deeper than this are refused, when reading and writing.
    static constexpr int maximumDepth = 512;

    // Binary or XML, told apart by the binary header "bplist00".
    static PropertyListReading read(std::string_view bytes);
    static PropertyListReading read(const Data& bytes);
    static PropertyListReading readFile(const std::string& path);

    static PropertyListWriting write(const Value& value, Format format);
    // Writes atomically (FileManager::writeAtomically).
    static Outcome<void> writeFile(const Value& value, const std::string& path, Format format);
    // The same, the reason kept in a string of the caller's.
    static bool writeFile(const Value& value, const std::string& path, Format format, std::string* error);

    static bool isBinary(std::string_view bytes);

    // The root dictionary of a property-list file; none when the file is
    // missing, unreadable, or its root is something else.
    static Value dictionaryWithContentsOfFile(const std::string& path);
    // The same for a root array.
    static Value arrayWithContentsOfFile(const std::string& path);
};

}  // namespace platform
