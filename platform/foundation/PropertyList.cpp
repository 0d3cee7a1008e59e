/*
 * Reads and writes property lists. Binary bytes go to the dedicated binary reader and writer, and
 * XML goes through libplist's node tree, converted to and from Value here. Writing builds that
 * tree with PlistBuilder, which stops at the first unwritable value and reports its path. Reading
 * checks nesting depth before parsing and converts nodes back recursively, a none Value marking
 * failure. libplist nodes and buffers are held in unique_ptrs with matching deleters, so every
 * early return frees them.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyListBinaryReader.h"
#include "platform/foundation/PropertyListBinaryWriter.h"
#include "platform/foundation/PropertyListNesting.h"
#include "platform/foundation/PropertyListUnicode.h"

namespace platform {

namespace {

constexpr std::string_view binaryHeader = "bplist00";

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using OwnedPlist = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(char* buffer) const { std::free(buffer); }
};
using OwnedBuffer = std::unique_ptr<char, MallocFree>;

// libplist keeps dates as whole seconds and microseconds since 2001 in 32-bit
// fields. It writes seconds + microseconds / 10^6, and reads a binary date
// back truncated towards zero with the fraction's magnitude, so for dates
// before 2001 the fraction counts backwards. Dates within the second before
// 2001 read back on the wrong side of it; nothing the application stores
// comes near it.
constexpr double earliestSeconds = std::numeric_limits<std::int32_t>::min();
constexpr double latestSeconds = std::numeric_limits<std::int32_t>::max();

// NaN fails the > 0 test and maps to earliestSeconds; infinities map to the bound on their side.
plist_t newDate(Date date) {
    double seconds = date.timeIntervalSinceReferenceDate();
    if (!std::isfinite(seconds)) {
        seconds = seconds > 0 ? latestSeconds : earliestSeconds;
    }
    // Clamping keeps whole within int32, so the casts below are defined.
    seconds = std::clamp(seconds, earliestSeconds, latestSeconds);
    double whole = std::floor(seconds);
    // Seconds split into floor and rounded microseconds: -0.25 gives whole -1 and 750000 µs.
    // Rounding can reach a full second: 10.9999996 gives 1000000 µs, carried below into whole 11
    // and 0 µs.
    long microseconds = std::lround((seconds - whole) * 1e6);
    if (microseconds >= 1000000) {
        microseconds = 0;
        whole = std::min(whole + 1, latestSeconds);
    }
    return plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(microseconds));
}

Date dateOf(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    double fraction = microseconds / 1e6;
    // For negative seconds the fraction is taken away rather than added: seconds -3 and 250000 µs
    // read as -3.25.
    return Date::withTimeIntervalSinceReferenceDate(seconds < 0 ? seconds - fraction : seconds + fraction);
}

constexpr const char* unwritableText = "text an XML document cannot hold (a control character or no UTF-8)";

// Whether XML 1.0 can carry the text: well-formed UTF-8 without control
// characters other than tab, line feed and carriage return. The XML writer escapes markup ("<", "&"), but text
// beyond this would give a file no reader accepts, so it is not written.
bool isXMLText(std::string_view text) {
    for (unsigned char c : text) {
        // Checked byte by byte; bytes of 0x80 and above pass here and are judged by the UTF-8
        // check below.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
    }
    // No UTF-16 length means the text is not well-formed UTF-8.
    return PropertyListUnicode::utf16Length(text).has_value();
}

// Value → libplist, remembering where in the tree it is for the error text.
class PlistBuilder {
public:
    // A builder serves one write: after a failure, _path and _depth are left as they were at the
    // failing value, not reset.
    OwnedPlist build(const Value& value) { return OwnedPlist(node(value)); }
    const std::string& error() const { return _error; }

private:
    plist_t node(const Value& value) {
        switch (value.kind()) {
            case Value::Kind::None:
                return fail("nothing");
            case Value::Kind::Null:
                return fail("a null");
            case Value::Kind::Bool:
                return plist_new_bool(value.flag() ? 1 : 0);
            case Value::Kind::Integer:
                // Negative numbers travel as their two's complement.
                return plist_new_uint(static_cast<std::uint64_t>(value.integer()));
            case Value::Kind::Real:
                return plist_new_real(value.real());
            case Value::Kind::String:
                if (!isXMLText(value.stringRef())) {
                    return fail(unwritableText);
                }
                return plist_new_string(value.stringRef().c_str());
            case Value::Kind::Data: {
                Data bytes = value.data();
                // The value's bytes are passed with their length, so zero bytes inside the data
                // are kept.
                return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
            case Value::Kind::Date:
                return newDate(value.date());
            case Value::Kind::Array:
                return array(value.arrayRef());
            case Value::Kind::Dictionary:
                return dictionary(value.dictionaryRef());
        }
        // Reached only for a Kind outside the cases above.
        return fail("an unknown value");
    }

    plist_t array(const Array& items) {
        if (!enterContainer()) {
            return nullptr;
        }
        OwnedPlist result(plist_new_array());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Steps join into the error's location: a null at index 3 of key "items" reads "cannot
            // write a null in a property list at .items[3]".
            _path.push_back("[" + std::to_string(i) + "]");
            plist_t item = node(items[i]);
            if (!item) {
                // The partly built array is freed by its OwnedPlist on return.
                return nullptr;
            }
            _path.pop_back();
            // The appended item now belongs to result and is freed with it.
            plist_array_append_item(result.get(), item);
        }
        --_depth;
        return result.release();
    }

    plist_t dictionary(const Dictionary& entries) {
        if (!enterContainer()) {
            return nullptr;
        }
        OwnedPlist result(plist_new_dict());
        for (const auto& [key, entry] : entries) {
            _path.push_back("." + key);
            plist_t item = node(entry);
            if (!item) {
                return nullptr;
            }
            _path.pop_back();
            // The key is checked after its value is built, so a bad value under a bad key reports
            // the value. The built item is not yet in the dictionary, so it is freed here by hand.
            if (!isXMLText(key)) {
                plist_free(item);
                return fail("a key that is " + std::string(unwritableText));
            }
            plist_dict_set_item(result.get(), key.c_str(), item);
        }
        --_depth;
        return result.release();
    }

    bool enterContainer() {
        // The root container counts as depth 1, so with maximumDepth 512 the 513th nested
        // container fails.
        if (++_depth > PropertyList::maximumDepth) {
            fail("containers nested deeper than " + std::to_string(PropertyList::maximumDepth) + " levels");
            return false;
        }
        return true;
    }

    plist_t fail(const std::string& what) {
        std::string where;
        for (const std::string& step : _path) {
            where += step;
        }
        _error = "cannot write " + what + " in a property list" + (where.empty() ? std::string() : " at " + where);
        return nullptr;
    }

    std::vector<std::string> _path;
    int _depth = 0;
    std::string _error;
};

Value valueOf(plist_t node);

Value arrayOf(plist_t node) {
    Value result = Value::array();
    Array& items = result.mutableArray();
    std::uint32_t count = plist_array_get_size(node);
    items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Value item = valueOf(plist_array_get_item(node, i));
        // One unconvertible item makes the whole array none, and that none travels up to the root.
        if (item.isNone()) {
            return Value();
        }
        items.push_back(std::move(item));
    }
    return result;
}

Value dictionaryOf(plist_t node) {
    Value result = Value::dictionary();
    Dictionary& entries = result.mutableDictionary();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    while (iterator) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        // The walk ends when the iterator yields no key or item. The key is released with
        // std::free, which is also used for the iterator on every exit.
        if (!key || !item) {
            std::free(key);
            break;
        }
        Value entry = valueOf(item);
        if (entry.isNone()) {
            std::free(key);
            std::free(iterator);
            return Value();
        }
        entries[key] = std::move(entry);
        std::free(key);
    }
    std::free(iterator);
    return result;
}

// libplist → Value; none for a node kind a property list cannot hold.
Value valueOf(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Value(flag != 0);
        }
        case PLIST_UINT: {
            std::uint64_t number = 0;
            plist_get_uint_val(node, &number);
            // Values above the largest long long come back negative, undoing how negative integers
            // were written.
            return Value(static_cast<long long>(number));
        }
        case PLIST_UID: {
            std::uint64_t number = 0;
            plist_get_uid_val(node, &number);
            // A UID reads back as a plain integer, so writing it again gives an integer.
            return Value(static_cast<long long>(number));
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            return Value(number);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // The length is taken from libplist, so zero bytes inside the string are kept.
            return Value(text ? std::string(text, length) : std::string());
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* start = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(bytes ? Data(start, start + length) : Data());
        }
        case PLIST_DATE:
            return Value(dateOf(node));
        case PLIST_ARRAY:
            return arrayOf(node);
        case PLIST_DICT:
            return dictionaryOf(node);
        default:
            return Value();
    }
}

PropertyListReading failure(std::string reason) { return PropertyListReading::failure(std::move(reason)); }

}  // namespace

PropertyListReading PropertyList::read(std::string_view bytes) {
    if (bytes.empty()) {
        return failure("no bytes to read");
    }
    // plist_from_xml takes a 32-bit length, so larger inputs are refused before any copy.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return failure("too large for a property list");
    }
    bool binary = isBinary(bytes);
    // A "bplist" prefix with another version is refused rather than handed to the XML parser.
    if (!binary && bytes.substr(0, 6) == binaryHeader.substr(0, 6)) {
        return failure("unknown binary property list version \"" + std::string(bytes.substr(0, 8)) + "\"");
    }
    if (binary) {
        return PropertyListBinaryReader::read(bytes);
    }
    std::string reason;
    // Nesting is measured on the raw text before libplist builds its tree, so deep documents are
    // refused without parsing.
    if (!PropertyListNesting::isWithin(bytes, maximumDepth, &reason)) {
        return failure(reason);
    }
    // The XML reader gets a terminated copy; it is not to read past the end.
    std::string text(bytes);
    plist_t root = nullptr;
    plist_from_xml(text.c_str(), static_cast<std::uint32_t>(text.size()), &root);
    OwnedPlist owned(root);
    // A null root means libplist could not parse the bytes.
    if (!root) {
        return failure("not a property list (neither binary nor XML)");
    }
    Value value = valueOf(root);
    if (value.isNone()) {
        return failure("the property list holds a value of an unknown kind");
    }
    return PropertyListReading::success(std::move(value));
}

PropertyListReading PropertyList::read(const Data& bytes) {
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

PropertyListReading PropertyList::readFile(const std::string& path) {
    Outcome<Data> bytes = FileManager::readFile(path);
    if (!bytes) {
        // The file manager's reason is passed on unchanged. Parse failures get the path prefixed,
        // e.g. "a.plist: no bytes to read".
        return failure(bytes.error);
    }
    PropertyListReading reading = read(bytes.value);
    if (!reading) {
        reading.error = path + ": " + reading.error;
    }
    return reading;
}

PropertyListWriting PropertyList::write(const Value& value, Format format) {
    if (format == Format::Binary) {
        return PropertyListBinaryWriter::write(value);
    }
    PlistBuilder builder;
    OwnedPlist root = builder.build(value);
    if (!root) {
        // builder.error() holds the reason fail composed, including the path.
        return PropertyListWriting::failure(builder.error());
    }
    char* buffer = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &buffer, &length);
    OwnedBuffer owned(buffer);
    // An empty output is counted as a failure, like a missing buffer.
    if (!buffer || length == 0) {
        return PropertyListWriting::failure("the property list could not be encoded");
    }
    const auto* start = reinterpret_cast<const std::uint8_t*>(buffer);
    return PropertyListWriting::success(Data(start, start + length));
}

Outcome<void> PropertyList::writeFile(const Value& value, const std::string& path, Format format) {
    PropertyListWriting writing = write(value, format);
    if (!writing) {
        return Outcome<void>::failure(writing.error);
    }
    return FileManager::writeAtomically(path, writing.bytes);
}

bool PropertyList::writeFile(const Value& value, const std::string& path, Format format, std::string* error) {
    Outcome<void> written = writeFile(value, path, format);
    // The caller's string is written only on failure and left untouched on success.
    if (!written && error) {
        *error = written.error;
    }
    return written.ok();
}

bool PropertyList::isBinary(std::string_view bytes) { return bytes.substr(0, binaryHeader.size()) == binaryHeader; }

Value PropertyList::dictionaryWithContentsOfFile(const std::string& path) {
    PropertyListReading reading = readFile(path);
    // A failed reading carries a default, none value, which is neither a dictionary nor an array,
    // so failures also answer none.
    return reading.value.isDictionary() ? std::move(reading.value) : Value();
}

Value PropertyList::arrayWithContentsOfFile(const std::string& path) {
    PropertyListReading reading = readFile(path);
    return reading.value.isArray() ? std::move(reading.value) : Value();
}

}  // namespace platform
