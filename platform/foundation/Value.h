#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Dictionary.h"

namespace platform {

class Value;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// The null marker of property-list data (an explicit "nothing" that is stored,
// unlike a missing key).
struct Null {
    bool operator==(const Null&) const = default;
};

// Property-list data: node, story and row dictionaries, settings. Value
// semantics: a copy is an assignment. A Value may also be "none" (nothing at
// all), which is what a missing key or index reads as.
//
// The typed readers follow the application's missing-key rules: a missing
// number reads 0, a missing flag false, a missing string empty; a string that
// holds a number reads as that number; flags read YES/true/non-zero as true.
class Value {
public:
    enum class Kind { None, Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(Null) : _storage(Null{}) {}
    Value(bool flag) : _storage(flag) {}
    Value(int number) : _storage(static_cast<std::int64_t>(number)) {}
    Value(long number) : _storage(static_cast<std::int64_t>(number)) {}
    Value(long long number) : _storage(static_cast<std::int64_t>(number)) {}
    Value(unsigned number) : _storage(static_cast<std::int64_t>(number)) {}
    Value(double number) : _storage(number) {}
    Value(const char* text) : _storage(std::string(text)) {}
    Value(std::string text) : _storage(std::move(text)) {}
    Value(Data bytes) : _storage(std::move(bytes)) {}
    Value(Date date) : _storage(date) {}
    Value(Array items) : _storage(std::move(items)) {}
    Value(Dictionary entries) : _storage(std::move(entries)) {}
    Value(std::initializer_list<Dictionary::value_type> entries) : _storage(Dictionary(entries)) {}

    static Value null() { return Value(Null{}); }
    static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
    static Value dictionary() { return Value(Dictionary{}); }

    Kind kind() const { return static_cast<Kind>(_storage.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal() || isBool(); }
    bool isString() const { return kind() == Kind::String; }
    bool isData() const { return kind() == Kind::Data; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isDictionary() const { return kind() == Kind::Dictionary; }
    explicit operator bool() const { return !isNone(); }

    // Typed readers.
    std::int64_t integer() const;
    int intValue() const { return static_cast<int>(integer()); }
    double real() const;
    bool flag() const;
    std::string string() const;  // strings as they are, numbers in decimal, else empty
    Data data() const;           // data as it is, strings as their bytes, else empty
    Date date() const;           // a date, else the 1970 epoch

    // Direct access; the empty container when the value is of another kind.
    const std::string& stringRef() const;
    const Data& dataRef() const;
    const Array& arrayRef() const;
    const Dictionary& dictionaryRef() const;

    // Mutable containers: a none value becomes an empty container first;
    // a value of another kind is replaced.
    Array& mutableArray();
    Dictionary& mutableDictionary();

    // Dictionary look-up: none for a missing key or a value that is no dictionary.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    bool has(std::string_view key) const;
    void set(std::string_view key, Value value) { mutableDictionary().insert_or_assign(key, std::move(value)); }
    void remove(std::string_view key);

    // Array access: none for an index out of range or a value that is no array.
    const Value& operator[](std::size_t index) const;
    const Value& operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }
    void append(Value value) { mutableArray().push_back(std::move(value)); }

    // Items of an array or entries of a dictionary; 0 for anything else.
    std::size_t count() const;
    bool empty() const { return count() == 0; }

    bool operator==(const Value& other) const;

    // A readable form for log lines, in the style of old-style property lists.
    std::string description() const;

private:
    std::variant<std::monostate, Null, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary> _storage;
};

// Dictionary's members that need Value complete.
inline bool Dictionary::empty() const { return _entries.empty(); }
inline Dictionary::size_type Dictionary::size() const { return _entries.size(); }
inline void Dictionary::clear() { _entries.clear(); }
inline void Dictionary::reserve(size_type count) { _entries.reserve(count); }
inline Dictionary::size_type Dictionary::capacity() const { return _entries.capacity(); }
inline Dictionary::iterator Dictionary::erase(const_iterator position) { return _entries.erase(position); }
inline Dictionary::iterator Dictionary::erase(const_iterator first, const_iterator last) {
    return _entries.erase(first, last);
}
inline void Dictionary::swap(Dictionary& other) noexcept { _entries.swap(other._entries); }
inline bool Dictionary::isEnd(const_iterator position) const { return position == _entries.cend(); }
inline Dictionary::iterator Dictionary::lastEntry() { return std::prev(_entries.end()); }

}  // namespace platform
