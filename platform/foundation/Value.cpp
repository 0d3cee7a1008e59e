/*
 * Implements Value's typed readers, container access, equality and log description. The readers
 * convert rather than fail: integer() serves bools and integers, real() and string() build on it,
 * and strings are parsed as text. Const accessors that miss return the file's static empties, so
 * the reference they hand out stays valid. describe walks a value recursively, four spaces of
 * indent per level.
 */
#include "platform/foundation/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

const Value noneValue;
const std::string emptyString;
const Data emptyData;
const Array emptyArray;
const Dictionary emptyDictionary;

// The platform's numeric reading of text: leading white space, an optional
// sign, then as many digits as there are. "12abc" reads 12, "abc" reads 0.
std::int64_t integerFromText(const std::string& text) {
    // strtoll stops at the first non-digit. With no digits at all, end stays at start and the
    // reading is 0. Text past its range reads as long long's limit.
    const char* start = text.c_str();
    while (*start && std::isspace(static_cast<unsigned char>(*start))) {
        ++start;
    }
    char* end = nullptr;
    long long number = std::strtoll(start, &end, 10);
    return end == start ? 0 : number;
}

// strtod also takes exponents, so "2.5e3kg" reads 2500. Text that starts with no number reads 0.
double realFromText(const std::string& text) {
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0 : number;
}

// YES/true-style text: after white space and an optional sign and zeros, a
// "Y", "y", "T", "t" or a digit 1-9.
bool flagFromText(const std::string& text) {
    // Trace: " -007" skips the space, the sign and the zeros and finds '7', so it reads true.
    // "000" and "-0" run out of text and read false. "0.5" stops at '.' and reads false.
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        ++position;
    }
    while (position < text.size() && text[position] == '0') {
        ++position;
    }
    if (position == text.size()) {
        return false;
    }
    char first = text[position];
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

std::string decimalText(double number) {
    // Whole numbers under 1e15 in size print through long long, so 3.0 gives "3" and -0.0 gives
    // "0"; the bound keeps the cast exact. Other numbers use 15 significant digits, so 1e20 gives
    // "1e+20".
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
        return std::to_string(static_cast<long long>(number));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return buffer;
}

void describe(const Value& value, std::ostringstream& out, int depth);

void indent(std::ostringstream& out, int depth) { out << std::string(depth * 4, ' '); }

void describeString(const std::string& text, std::ostringstream& out) {
    // Non-empty text made only of letters, digits, '_', '.' and '/' is written bare. Anything else
    // is quoted, with '"' and '\\' escaped and a newline written as \n, so "a b" and the empty
    // string both come out quoted. Other control characters pass through as they are.
    bool plain = !text.empty();
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '/') {
            plain = false;
        }
    }
    if (plain) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out << '\\';
        }
        if (c == '\n') {
            out << "\\n";
        } else {
            out << c;
        }
    }
    out << '"';
}

void describe(const Value& value, std::ostringstream& out, int depth) {
    // Bools print 1 or 0 and dates print as seconds since 1970. Data prints as lowercase hex with
    // a space after every four bytes, so 01 02 03 04 05 prints <01020304 05>. Each closing bracket
    // sits at the parent's indent.
    switch (value.kind()) {
        case Value::Kind::None:
            out << "(nothing)";
            break;
        case Value::Kind::Null:
            out << "<null>";
            break;
        case Value::Kind::Bool:
            out << (value.flag() ? 1 : 0);
            break;
        case Value::Kind::Integer:
        case Value::Kind::Real:
            out << value.string();
            break;
        case Value::Kind::String:
            describeString(value.stringRef(), out);
            break;
        case Value::Kind::Data: {
            out << '<';
            static const char* hex = "0123456789abcdef";
            Data bytes = value.data();
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i > 0 && i % 4 == 0) {
                    out << ' ';
                }
                out << hex[bytes[i] >> 4] << hex[bytes[i] & 15];
            }
            out << '>';
            break;
        }
        case Value::Kind::Date:
            out << decimalText(value.date().timeIntervalSince1970());
            break;
        case Value::Kind::Array: {
            out << "(\n";
            const Array& items = value.arrayRef();
            for (std::size_t i = 0; i < items.size(); ++i) {
                indent(out, depth + 1);
                describe(items[i], out, depth + 1);
                out << (i + 1 < items.size() ? ",\n" : "\n");
            }
            indent(out, depth);
            out << ')';
            break;
        }
        case Value::Kind::Dictionary: {
            out << "{\n";
            for (const auto& [key, entry] : value.dictionaryRef()) {
                indent(out, depth + 1);
                describeString(key, out);
                out << " = ";
                describe(entry, out, depth + 1);
                out << ";\n";
            }
            indent(out, depth);
            out << '}';
            break;
        }
    }
}

}  // namespace

std::int64_t Value::integer() const {
    // Reals truncate toward zero, so 2.9 reads 2 and -2.9 reads -2. NaN and the infinities read 0,
    // as do none, null, data, dates and containers.
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(_storage) ? 1 : 0;
        case Kind::Integer:
            return std::get<std::int64_t>(_storage);
        case Kind::Real: {
            double number = std::get<double>(_storage);
            if (!std::isfinite(number)) {
                return 0;
            }
            // Casting a double outside int64's range is undefined. So from 9.2e18, just under
            // 2^63, the result clamps to the limits.
            if (number >= 9.2e18) {
                return INT64_MAX;
            }
            if (number <= -9.2e18) {
                return INT64_MIN;
            }
            return static_cast<std::int64_t>(number);
        }
        case Kind::String:
            return integerFromText(std::get<std::string>(_storage));
        default:
            return 0;
    }
}

double Value::real() const {
    switch (kind()) {
        // Bools and integers go through a double, so integers past 2^53 may round.
        case Kind::Bool:
        case Kind::Integer:
            return static_cast<double>(integer());
        case Kind::Real:
            return std::get<double>(_storage);
        case Kind::String:
            return realFromText(std::get<std::string>(_storage));
        default:
            return 0;
    }
}

bool Value::flag() const {
    // Any non-zero number is true, NaN included, since it is unequal to 0. Containers read false
    // even when they hold items.
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(_storage);
        case Kind::Integer:
            return std::get<std::int64_t>(_storage) != 0;
        case Kind::Real:
            return std::get<double>(_storage) != 0;
        case Kind::String:
            return flagFromText(std::get<std::string>(_storage));
        default:
            return false;
    }
}

std::string Value::string() const {
    switch (kind()) {
        case Kind::String:
            return std::get<std::string>(_storage);
        // Bools pass through integer(), so they give "1" or "0".
        case Kind::Bool:
        case Kind::Integer:
            return std::to_string(integer());
        case Kind::Real:
            return decimalText(std::get<double>(_storage));
        default:
            return {};
    }
}

Data Value::data() const {
    if (isData()) {
        return std::get<Data>(_storage);
    }
    if (isString()) {
        const std::string& text = std::get<std::string>(_storage);
        return Data(text.begin(), text.end());
    }
    return {};
}

Date Value::date() const { return isDate() ? std::get<Date>(_storage) : Date(); }

// A hit refers into _storage and lasts only until the value is next assigned or destroyed.
const std::string& Value::stringRef() const { return isString() ? std::get<std::string>(_storage) : emptyString; }

const Data& Value::dataRef() const { return isData() ? std::get<Data>(_storage) : emptyData; }

const Array& Value::arrayRef() const { return isArray() ? std::get<Array>(_storage) : emptyArray; }

const Dictionary& Value::dictionaryRef() const {
    return isDictionary() ? std::get<Dictionary>(_storage) : emptyDictionary;
}

Array& Value::mutableArray() {
    if (!isArray()) {
        _storage = Array{};
    }
    return std::get<Array>(_storage);
}

Dictionary& Value::mutableDictionary() {
    if (!isDictionary()) {
        _storage = Dictionary{};
    }
    return std::get<Dictionary>(_storage);
}

// Misses return the shared none, so look-ups chain: v["a"]["b"] reads none when "a" is missing.
const Value& Value::operator[](std::string_view key) const {
    if (!isDictionary()) {
        return noneValue;
    }
    const Dictionary& entries = std::get<Dictionary>(_storage);
    auto found = entries.find(key);
    return found == entries.end() ? noneValue : found->second;
}

bool Value::has(std::string_view key) const { return isDictionary() && std::get<Dictionary>(_storage).contains(key); }

void Value::remove(std::string_view key) {
    if (isDictionary()) {
        std::get<Dictionary>(_storage).erase(key);
    }
}

// The int overload casts its index, so -1 becomes the largest size_t and reads none, like any
// index past the end.
const Value& Value::operator[](std::size_t index) const {
    if (!isArray()) {
        return noneValue;
    }
    const Array& items = std::get<Array>(_storage);
    return index < items.size() ? items[index] : noneValue;
}

std::size_t Value::count() const {
    if (isArray()) {
        return std::get<Array>(_storage).size();
    }
    if (isDictionary()) {
        return std::get<Dictionary>(_storage).size();
    }
    return 0;
}

bool Value::operator==(const Value& other) const {
    // Numbers compare by value whatever their stored kind, as property lists do.
    if (isNumber() && other.isNumber() && !isBool() && !other.isBool()) {
        // Two integers compare as int64, which keeps apart values past 2^53 that would round to
        // one double. A pair with a real compares as double, so Value(1) equals Value(1.0) and NaN
        // equals nothing.
        if (isInteger() && other.isInteger()) {
            return integer() == other.integer();
        }
        return real() == other.real();
    }
    // Other pairs, and any pair with a bool, compare kind and contents through the variant. So
    // Value(true) differs from Value(1), two nones are equal, and arrays compare item by item
    // through this operator.
    return _storage == other._storage;
}

std::string Value::description() const {
    std::ostringstream out;
    describe(*this, out, 0);
    return out.str();
}

}  // namespace platform
