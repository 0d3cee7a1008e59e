#include "platform/foundation/PropertyListBinaryWriter.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace platform {

namespace {

constexpr std::string_view header = "bplist00";

// Marker bytes: the high nibble names the kind, the low one holds a small
// count or the size of what follows.
constexpr std::uint8_t falseMarker = 0x08;
constexpr std::uint8_t trueMarker = 0x09;
constexpr std::uint8_t integerKind = 0x1;
constexpr std::uint8_t realMarker = 0x23;  // 8-byte real
constexpr std::uint8_t dateMarker = 0x33;
constexpr std::uint8_t dataKind = 0x4;
constexpr std::uint8_t asciiKind = 0x5;
constexpr std::uint8_t utf16Kind = 0x6;
constexpr std::uint8_t arrayKind = 0xA;
constexpr std::uint8_t dictionaryKind = 0xD;

// Dates outside what 32-bit readers of the format can hold are not written
// as infinities; the nearest representable second stands in for them.
constexpr double earliestSeconds = std::numeric_limits<std::int32_t>::min();
constexpr double latestSeconds = std::numeric_limits<std::int32_t>::max();

// Offsets and references take 1, 2, 4 or 8 bytes, as Apple's and libplist's
// writers size them.
std::uint8_t bytesFor(std::uint64_t largest) {
    return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFF ? 4 : 8;
}

void putBigEndian(std::uint8_t* at, std::uint64_t number, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        at[i] = static_cast<std::uint8_t>(number >> (8 * (size - 1 - i)));
    }
}

void appendBigEndian(Data& out, std::uint64_t number, std::size_t size) {
    std::size_t at = out.size();
    out.resize(at + size);
    putBigEndian(out.data() + at, number, size);
}

// Numbers of one size side by side: references, offsets.
void appendBigEndians(Data& out, const std::uint64_t* numbers, std::size_t count,
                      std::size_t size) {
    std::size_t at = out.size();
    out.resize(at + count * size);
    std::uint8_t* position = out.data() + at;
    for (std::size_t i = 0; i < count; ++i, position += size) {
        putBigEndian(position, numbers[i], size);
    }
}

// Non-negative integers in 1, 2, 4 or 8 bytes; negative ones always in 8,
// as two's complement.
void appendInteger(Data& out, std::int64_t number) {
    auto bits = static_cast<std::uint64_t>(number);
    int power = number < 0 || bits > 0xFFFFFFFF ? 3 : bits > 0xFFFF ? 2 : bits > 0xFF ? 1 : 0;
    out.push_back(static_cast<std::uint8_t>(integerKind << 4 | power));
    appendBigEndian(out, bits, std::size_t{1} << power);
}

void appendMarker(Data& out, std::uint8_t kind, std::uint64_t count) {
    if (count < 15) {
        out.push_back(static_cast<std::uint8_t>(kind << 4 | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(kind << 4 | 0xF));
    appendInteger(out, static_cast<std::int64_t>(count));
}

void appendDouble(Data& out, std::uint8_t marker, double number) {
    out.push_back(marker);
    appendBigEndian(out, std::bit_cast<std::uint64_t>(number), 8);
}

// Eight bytes at a time: most text is ASCII and is looked at whole.
bool isASCII(std::string_view text) {
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    std::size_t position = 0;
    for (; position + 8 <= text.size(); position += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + position, 8);
        if (word & highBits) {
            return false;
        }
    }
    for (; position < text.size(); ++position) {
        if (static_cast<unsigned char>(text[position]) > 0x7F) {
            return false;
        }
    }
    return true;
}

// The number of UTF-16 units of well-formed UTF-8 text; none when the text
// holds a byte sequence that is no UTF-8.
std::optional<std::size_t> utf16Length(std::string_view text) {
    std::size_t units = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = bytes[i];
        std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return std::nullopt;
            }
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((lead == 0xE0 && bytes[i + 1] < 0xA0) || (lead == 0xED && bytes[i + 1] > 0x9F) ||
            (lead == 0xF0 && bytes[i + 1] < 0x90) || (lead == 0xF4 && bytes[i + 1] > 0x8F)) {
            return std::nullopt;
        }
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

void putUnit(std::uint8_t*& at, std::uint32_t unit) {
    *at++ = static_cast<std::uint8_t>(unit >> 8);
    *at++ = static_cast<std::uint8_t>(unit);
}

// Well-formed UTF-8 (see utf16Length) as big-endian UTF-16 units at `at`.
void putUTF16(std::uint8_t* at, std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t lead = bytes[i];
        if (lead < 0x80) {
            putUnit(at, lead);
            i += 1;
        } else if (lead < 0xE0) {
            putUnit(at, (lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if (lead < 0xF0) {
            putUnit(at, (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            std::uint32_t codePoint = (lead & 0x07) << 18 | (bytes[i + 1] & 0x3FU) << 12 |
                                      (bytes[i + 2] & 0x3FU) << 6 | (bytes[i + 3] & 0x3FU);
            codePoint -= 0x10000;
            putUnit(at, 0xD800 | codePoint >> 10);
            putUnit(at, 0xDC00 | (codePoint & 0x3FF));
            i += 4;
        }
    }
}

// `units` is scratch space, kept between strings.
void appendString(Data& out, std::string_view text, std::u16string& units) {
    if (isASCII(text)) {
        appendMarker(out, asciiKind, text.size());
        std::size_t at = out.size();
        out.resize(at + text.size());
        if (!text.empty()) {
            std::memcpy(out.data() + at, text.data(), text.size());
        }
        return;
    }
    // Well-formed text is converted here, straight into the file; ICU takes
    // the rest, and the rules for replacing what is no UTF-8 with it.
    if (std::optional<std::size_t> length = utf16Length(text)) {
        appendMarker(out, utf16Kind, *length);
        std::size_t at = out.size();
        out.resize(at + 2 * *length);
        putUTF16(out.data() + at, text);
        return;
    }
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    units.resize(text.size());
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<std::int32_t>(units.size()), &length,
                         text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) {
        length = 0;
    }
    appendMarker(out, utf16Kind, static_cast<std::uint64_t>(length));
    std::size_t at = out.size();
    out.resize(at + 2 * static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) {
        out[at + 2 * i] = static_cast<std::uint8_t>(units[i] >> 8);
        out[at + 2 * i + 1] = static_cast<std::uint8_t>(units[i]);
    }
}

// Eight bytes at a time, mixed once at the end: the texts are short and
// many, and the table only needs them spread, not hashed securely.
std::size_t textHash(std::string_view text) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = text.size() * multiplier;
    std::size_t position = 0;
    for (; position + 8 <= text.size(); position += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + position, 8);
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
    }
    if (position < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + position, text.size() - position);
        hash = (hash ^ word) * multiplier;
    }
    hash ^= hash >> 32;
    hash *= multiplier;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

double storedSeconds(Date date) {
    double seconds = date.timeIntervalSinceReferenceDate();
    if (std::isfinite(seconds)) {
        return seconds;
    }
    return seconds > 0 ? latestSeconds : earliestSeconds;
}

}  // namespace

PropertyListWriting PropertyListBinaryWriter::write(const Value& value) {
    PropertyListBinaryWriter writer;
    writer.reserveFor(value);
    std::uint64_t top = 0;
    if (!writer.flatten(value, top)) {
        return PropertyListWriting::failure(
            "cannot write " + writer._error + " in a property list" +
                (writer._where.empty() ? std::string() : " at " + writer._where));
    }
    return PropertyListWriting::success(writer.encode());
}

// Keys are not counted as objects: they are mostly the same few names, each
// written once. Should there be many different ones, the tables still grow.
void PropertyListBinaryWriter::reserveFor(const Value& value) {
    Counts counts;
    count(value, 0, counts);
    constexpr std::size_t distinctKeys = 64;
    _objects.reserve(counts.values + distinctKeys);
    _references.reserve(counts.references);
    // Room for every text at a load of two thirds; equal texts (the same date
    // in every story) take no slot, so the table is seldom grown past half full.
    std::size_t slots = 1024;
    while (slots < counts.texts + counts.texts / 2 + distinctKeys) {
        slots *= 2;
    }
    _textSlots.assign(slots, TextSlot{0, noObject});
}

void PropertyListBinaryWriter::count(const Value& value, int depth, Counts& counts) {
    ++counts.values;
    if (depth > PropertyList::maximumDepth) {
        return;  // refused by flatten()
    }
    switch (value.kind()) {
        case Value::Kind::String:
            ++counts.texts;
            break;
        case Value::Kind::Array:
            counts.references += value.arrayRef().size();
            for (const Value& item : value.arrayRef()) {
                count(item, depth + 1, counts);
            }
            break;
        case Value::Kind::Dictionary:
            counts.references += 2 * value.dictionaryRef().size();
            for (const auto& [key, entry] : value.dictionaryRef()) {
                count(entry, depth + 1, counts);
            }
            break;
        default:
            break;
    }
}

bool PropertyListBinaryWriter::flatten(const Value& value, std::uint64_t& index) {
    switch (value.kind()) {
        case Value::Kind::None:
            return fail("nothing");
        case Value::Kind::Null:
            return fail("a null");
        case Value::Kind::String:
            return stringObject(value.stringRef(), index);
        case Value::Kind::Array:
            return flattenArray(value, index);
        case Value::Kind::Dictionary:
            return flattenDictionary(value, index);
        default:
            index = _objects.size();
            _objects.push_back(Object{&value, {}, 0, ObjectKind::Value});
            return true;
    }
}

bool PropertyListBinaryWriter::flattenArray(const Value& value, std::uint64_t& index) {
    if (!enterContainer()) {
        return false;
    }
    const Array& items = value.arrayRef();
    index = _objects.size();
    std::size_t first = _references.size();
    _objects.push_back(Object{&value, {}, first, ObjectKind::Value});
    _references.resize(first + items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::uint64_t item = 0;
        if (!flatten(items[i], item)) {
            failedAt(std::string("[").append(std::to_string(i)).append("]"));
            return false;
        }
        _references[first + i] = item;
    }
    --_depth;
    return true;
}

bool PropertyListBinaryWriter::flattenDictionary(const Value& value, std::uint64_t& index) {
    if (!enterContainer()) {
        return false;
    }
    const Dictionary& entries = value.dictionaryRef();
    index = _objects.size();
    std::size_t first = _references.size();
    _objects.push_back(Object{&value, {}, first, ObjectKind::Value});
    _references.resize(first + 2 * entries.size());
    std::size_t position = first;
    std::size_t keyIndex = 0;
    for (const auto& [key, entry] : entries) {
        if (!keyObject(key, keyIndex++, _references[position++])) {
            failedAt("." + key);
            return false;
        }
    }
    for (const auto& [key, entry] : entries) {
        std::uint64_t item = 0;
        if (!flatten(entry, item)) {
            failedAt("." + key);
            return false;
        }
        _references[position++] = item;
    }
    --_depth;
    return true;
}

// Dictionaries side by side (the stories of a list) mostly have the same
// keys in the same places: a key that is the one the last dictionary had in
// its place is that object, found without hashing.
bool PropertyListBinaryWriter::keyObject(std::string_view key, std::size_t place,
                                         std::uint64_t& index) {
    if (place < _lastKeys.size() && _lastKeys[place].text == key) {
        index = _lastKeys[place].object;
        return true;
    }
    if (!stringObject(key, index)) {
        return false;
    }
    if (place >= _lastKeys.size()) {
        _lastKeys.resize(place + 1);
    }
    _lastKeys[place] = LastKey{key, index};
    return true;
}

bool PropertyListBinaryWriter::stringObject(std::string_view text, std::uint64_t& index) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return fail("text of more than 2 GB");
    }
    if ((_textCount + 1) * 2 > _textSlots.size()) {
        growTextSlots();
    }
    std::size_t hash = textHash(text);
    std::size_t mask = _textSlots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        TextSlot& found = _textSlots[slot];
        if (found.object == noObject) {
            found = TextSlot{hash, _objects.size()};
            _objects.push_back(Object{nullptr, text, 0, ObjectKind::Text});
            ++_textCount;
            _textBytes += text.size();
            index = found.object;
            return true;
        }
        if (found.hash == hash && _objects[found.object].text == text) {
            index = found.object;
            return true;
        }
    }
}

void PropertyListBinaryWriter::growTextSlots() {
    std::vector<TextSlot> slots(std::max<std::size_t>(1024, 2 * _textSlots.size()),
                                TextSlot{0, noObject});
    std::size_t mask = slots.size() - 1;
    for (const TextSlot& old : _textSlots) {
        if (old.object == noObject) {
            continue;
        }
        std::size_t slot = old.hash & mask;
        while (slots[slot].object != noObject) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = old;
    }
    _textSlots = std::move(slots);
}

bool PropertyListBinaryWriter::enterContainer() {
    if (++_depth > PropertyList::maximumDepth) {
        return fail("containers nested deeper than " + std::to_string(PropertyList::maximumDepth) +
                    " levels");
    }
    return true;
}

bool PropertyListBinaryWriter::fail(const std::string& what) {
    _error = what;
    return false;
}

void PropertyListBinaryWriter::failedAt(const std::string& step) { _where = step + _where; }

Data PropertyListBinaryWriter::encode() {
    // Equal texts are all found by now: the table goes before the file is
    // made, which for a large document is the most memory this writer holds.
    std::vector<TextSlot>().swap(_textSlots);
    _referenceSize = bytesFor(_objects.empty() ? 0 : _objects.size() - 1);
    Data out(header.begin(), header.end());
    // Markers, numbers and offsets take a few bytes an object; text may
    // double in UTF-16.
    out.reserve(header.size() + _objects.size() * 14 + _references.size() * _referenceSize +
                _textBytes + _textBytes / 4 + 32);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(_objects.size());
    for (const Object& object : _objects) {
        offsets.push_back(out.size());
        writeObject(object, out);
    }
    std::uint64_t offsetTable = out.size();
    std::uint8_t offsetSize = bytesFor(offsetTable);
    out.reserve(out.size() + offsets.size() * offsetSize + 32);
    appendBigEndians(out, offsets.data(), offsets.size(), offsetSize);
    // The trailer: six unused bytes, the two sizes, the object count, the
    // top object's index (the first object) and where the offsets begin.
    out.insert(out.end(), 6, 0);
    out.push_back(offsetSize);
    out.push_back(_referenceSize);
    appendBigEndian(out, _objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, offsetTable, 8);
    return out;
}

void PropertyListBinaryWriter::writeObject(const Object& object, Data& out) {
    if (object.kind == ObjectKind::Text) {
        appendString(out, object.text, _units);
    } else {
        writeValue(*object.value, object.firstReference, out);
    }
}

void PropertyListBinaryWriter::writeValue(const Value& value, std::size_t firstReference,
                                          Data& out) const {
    switch (value.kind()) {
        case Value::Kind::Bool:
            out.push_back(value.flag() ? trueMarker : falseMarker);
            break;
        case Value::Kind::Integer:
            appendInteger(out, value.integer());
            break;
        case Value::Kind::Real:
            appendDouble(out, realMarker, value.real());
            break;
        case Value::Kind::Date:
            appendDouble(out, dateMarker, storedSeconds(value.date()));
            break;
        case Value::Kind::Data: {
            const Data& bytes = value.dataRef();
            appendMarker(out, dataKind, bytes.size());
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
        }
        case Value::Kind::Array:
            appendMarker(out, arrayKind, value.count());
            writeReferences(firstReference, value.count(), out);
            break;
        case Value::Kind::Dictionary:
            appendMarker(out, dictionaryKind, value.count());
            writeReferences(firstReference, 2 * value.count(), out);
            break;
        case Value::Kind::String:  // written as shared text
        case Value::Kind::None:
        case Value::Kind::Null:    // refused while flattening
            break;
    }
}

void PropertyListBinaryWriter::writeReferences(std::size_t first, std::size_t count,
                                               Data& out) const {
    appendBigEndians(out, _references.data() + first, count, _referenceSize);
}

}  // namespace platform
