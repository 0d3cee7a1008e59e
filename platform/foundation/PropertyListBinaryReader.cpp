#include "platform/foundation/PropertyListBinaryReader.h"

#include "platform/foundation/PropertyListBinaryFormat.h"
#include "platform/foundation/PropertyListUnicode.h"

#include <bit>
#include <cstring>
#include <limits>
#include <tuple>

namespace platform {

namespace {

using Format = PropertyListBinaryFormat;
constexpr std::size_t headerLength = Format::header.size();

const std::string damagedObjects = "the binary property list's objects are damaged";
const std::string unfoldsTooFar = "the binary property list unfolds into more values than it has bytes";

}  // namespace

PropertyListReading PropertyListBinaryReader::read(std::string_view bytes) {
    PropertyListBinaryReader reader(bytes);
    if (!reader.readTrailer()) {
        return PropertyListReading::failure("the binary property list's trailer is damaged");
    }
    // Every value but the top one is reached through a reference of at least
    // one byte, so a file whose containers are not shared unfolds into fewer
    // values than it has bytes. Shared containers could unfold into
    // exponentially many.
    reader._valuesLeft = bytes.size();
    reader._open.assign(reader._objectCount, false);
    Value value = reader.readObject(reader._topObject, 0);
    if (reader._failed) {
        // Some checks fail without naming the damage; the objects are what is damaged then.
        return PropertyListReading::failure(reader._error.empty() ? damagedObjects : reader._error);
    }
    return PropertyListReading::success(std::move(value));
}

bool PropertyListBinaryReader::readTrailer() {
    if (_size < headerLength + Format::trailerLength) {
        return false;
    }
    std::size_t trailer = _size - Format::trailerLength;
    _offsetSize = _bytes[trailer + 6];
    _referenceSize = _bytes[trailer + 7];
    _objectCount = Format::loadBigEndian(_bytes + trailer + 8, 8);
    _topObject = Format::loadBigEndian(_bytes + trailer + 16, 8);
    std::uint64_t offsetTable = Format::loadBigEndian(_bytes + trailer + 24, 8);
    if (_offsetSize < 1 || _offsetSize > 8 || _referenceSize < 1 || _referenceSize > 8) {
        return false;
    }
    if (_objectCount == 0 || _topObject >= _objectCount || offsetTable < headerLength || offsetTable > trailer) {
        return false;
    }
    _offsetTable = static_cast<std::size_t>(offsetTable);
    // From here on every object's offset lies within the file.
    return _objectCount <= (trailer - _offsetTable) / _offsetSize;
}

bool PropertyListBinaryReader::countValue() {
    if (_valuesLeft == 0) {
        return damaged(unfoldsTooFar);
    }
    --_valuesLeft;
    return true;
}

// Where the object begins, counted as one more value read.
bool PropertyListBinaryReader::locate(std::uint64_t object, std::size_t& position) {
    if (!countValue()) {
        return false;
    }
    if (!offsetOf(object, position)) {
        return damaged(damagedObjects);
    }
    return true;
}

Value PropertyListBinaryReader::readObject(std::uint64_t object, int depth) {
    std::size_t position = 0;
    if (!locate(object, position)) {
        return Value();
    }
    return readObjectAt(object, position, depth);
}

Value PropertyListBinaryReader::readObjectAt(std::uint64_t object, std::size_t position, int depth) {
    std::uint8_t marker = _bytes[position];
    std::uint8_t low = marker & 0x0F;
    ++position;
    switch (marker >> 4) {
        case 0x0:
            if (marker != Format::falseMarker && marker != Format::trueMarker) {
                break;
            }
            return Value(marker == Format::trueMarker);
        case 0x1: {
            // 1, 2 and 4 bytes hold unsigned numbers, 8 bytes a signed one;
            // 16 bytes hold numbers past 2^63 in their lower half.
            if (low > 4 || !fits(position, std::size_t{1} << low)) {
                break;
            }
            std::size_t size = std::size_t{1} << low;
            std::size_t skipped = size > 8 ? size - 8 : 0;
            auto number = static_cast<std::int64_t>(Format::loadBigEndian(_bytes + position + skipped, size - skipped));
            return Value(static_cast<long long>(number));
        }
        case 0x2:
            if (low == 2 && fits(position, 4)) {
                auto bits = static_cast<std::uint32_t>(Format::loadBigEndian(_bytes + position, 4));
                return Value(static_cast<double>(std::bit_cast<float>(bits)));
            }
            if (low == 3 && fits(position, 8)) {
                return Value(std::bit_cast<double>(Format::loadBigEndian(_bytes + position, 8)));
            }
            break;
        case 0x3:
            if (low != 3 || !fits(position, 8)) {
                break;
            }
            return Value(Date::withTimeIntervalSinceReferenceDate(
                std::bit_cast<double>(Format::loadBigEndian(_bytes + position, 8))));
        case 0x4: {
            std::uint64_t count = 0;
            if (!readCount(marker, position, count) || !fits(position, count)) {
                return refused(damagedObjects);
            }
            const std::uint8_t* start = _bytes + position;
            return Value(Data(start, start + count));
        }
        case 0x5:
        case 0x6: {
            return Value(readText(object, marker, position));
        }
        case 0x8: {
            // A UID: 1 to 16 bytes, read as a number.
            std::size_t size = std::size_t{low} + 1;
            if (size > 8 || !fits(position, size)) {
                break;
            }
            return Value(static_cast<long long>(Format::loadBigEndian(_bytes + position, size)));
        }
        case 0xA:
        case 0xD:
            return readContainer(object, marker, position, depth);
        default:
            break;
    }
    return refused("the property list holds a value of an unknown kind");
}

Value PropertyListBinaryReader::readContainer(std::uint64_t object, std::uint8_t marker, std::size_t position,
                                              int depth) {
    if (depth >= PropertyList::maximumDepth) {
        return refused("the property list nests deeper than " + std::to_string(PropertyList::maximumDepth) + " levels");
    }
    if (_open[object]) {
        return refused("the binary property list contains itself");
    }
    std::uint64_t count = 0;
    if (!readCount(marker, position, count)) {
        return refused(damagedObjects);
    }
    _open[object] = true;
    Value read = (marker >> 4) == 0xA ? readArray(position, count, depth + 1)
                                      : readDictionary(position, count, depth + 1);
    _open[object] = false;
    return read;
}

Value PropertyListBinaryReader::readArray(std::size_t position, std::uint64_t count, int depth) {
    if (count > (_offsetTable - position) / _referenceSize) {
        return refused(damagedObjects);
    }
    // Reserved, not made: damaged references are found before a hostile
    // count's memory is ever touched.
    Array items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i, position += _referenceSize) {
        items.push_back(readObject(reference(position), depth));
        if (_failed) {
            return Value();
        }
    }
    return Value(std::move(items));
}

// The entries are made in their place in one block; keys in order (this
// writer's, and libplist's of such dictionaries) are then taken as they are,
// others sorted once.
Value PropertyListBinaryReader::readDictionary(std::size_t position, std::uint64_t count, int depth) {
    if (count > (_offsetTable - position) / _referenceSize / 2) {
        return refused(damagedObjects);
    }
    Dictionary::Entries entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::size_t values = position + static_cast<std::size_t>(count) * _referenceSize;
    for (std::uint64_t i = 0; i < count; ++i, position += _referenceSize, values += _referenceSize) {
        const std::string* key = readKey(reference(position));
        std::uint64_t object = reference(values);
        std::size_t at = 0;
        if (!key || !locate(object, at)) {
            return Value();
        }
        // Text, the most common value, goes straight into its entry, beside
        // a copy of the key. Other values may hold keys of their own, which
        // take the place the key is remembered in: it is copied first.
        std::uint8_t marker = _bytes[at];
        if ((marker >> 4) == 0x5 || (marker >> 4) == 0x6) {
            entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(*key),
                                 std::forward_as_tuple(readText(object, marker, at + 1)));
        } else {
            std::string ownKey = *key;
            entries.emplace_back(std::move(ownKey), readObjectAt(object, at, depth));
        }
        if (_failed) {
            return Value();
        }
    }
    Dictionary dictionary;
    dictionary.adopt(std::move(entries));
    return Value(std::move(dictionary));
}

// The few keys of a list's dictionaries come again and again: a key met
// before is copied from the last one read of that object.
const std::string* PropertyListBinaryReader::readKey(std::uint64_t object) {
    std::size_t position = 0;
    if (!locate(object, position)) {
        return nullptr;
    }
    RecentKey& recent = _recentKeys[object % _recentKeys.size()];
    if (recent.object == object) {
        return &recent.text;
    }
    std::uint8_t marker = _bytes[position];
    if ((marker >> 4) != 0x5 && (marker >> 4) != 0x6) {
        damaged("a key of the binary property list is no text");
        return nullptr;
    }
    std::string key = readText(object, marker, position + 1);
    if (_failed) {
        return nullptr;
    }
    recent.object = object;
    recent.text = std::move(key);
    return &recent.text;
}

// ASCII (taken byte for byte) or UTF-16 big-endian text; `position` is just
// after the marker. The text is made in its final place, with one allocation.
std::string PropertyListBinaryReader::readText(std::uint64_t object, std::uint8_t marker, std::size_t position) {
    std::uint64_t count = 0;
    if (!readCount(marker, position, count)) {
        damaged(damagedObjects);
        return {};
    }
    if ((marker >> 4) == 0x5) {
        if (!fits(position, count)) {
            damaged(damagedObjects);
            return {};
        }
        return std::string(reinterpret_cast<const char*>(_bytes + position), static_cast<std::size_t>(count));
    }
    if (count > std::numeric_limits<std::int32_t>::max() / 3 || !fits(position, count * 2)) {
        damaged(damagedObjects);
        return {};
    }
    return readUTF16(object, position, static_cast<std::size_t>(count));
}

std::string PropertyListBinaryReader::readUTF16(std::uint64_t object, std::size_t position, std::size_t count) {
    RecentText& recent = _recentTexts[object % _recentTexts.size()];
    if (recent.object == object && recent.kept) {
        return recent.text;
    }
    const std::uint8_t* units = _bytes + position;
    std::string text;
    if (count <= shortTextUnits) {
        // A unit becomes at most three bytes (a pair of them four).
        char* end = PropertyListUnicode::putUTF8(units, count, _converted.data());
        text = std::string(_converted.data(), static_cast<std::size_t>(end - _converted.data()));
    } else {
        text.resize(PropertyListUnicode::utf8Length(units, count));
        PropertyListUnicode::putUTF8(units, count, text.data());
    }
    // A kept text stays: text met once, as most is, does not push it out.
    if (recent.object == object) {
        recent.kept = true;
        recent.text = text;
    } else if (!recent.kept) {
        recent.object = object;
    }
    return text;
}

// A count of 15 or more follows its marker as an integer object.
bool PropertyListBinaryReader::readCount(std::uint8_t marker, std::size_t& position, std::uint64_t& count) const {
    count = marker & 0x0F;
    if (count != 0x0F) {
        return true;
    }
    if (!fits(position, 1)) {
        return false;
    }
    std::uint8_t integerMarker = _bytes[position];
    if ((integerMarker >> 4) != 0x1 || (integerMarker & 0x0F) > 3) {
        return false;
    }
    std::size_t size = std::size_t{1} << (integerMarker & 0x0F);
    if (!fits(position + 1, size)) {
        return false;
    }
    count = Format::loadBigEndian(_bytes + position + 1, size);
    position += 1 + size;
    return true;
}

// The offset table lies within the file (readTrailer), so only the offset
// found in it needs checking.
bool PropertyListBinaryReader::offsetOf(std::uint64_t object, std::size_t& offset) const {
    if (object >= _objectCount) {
        return false;
    }
    std::uint64_t found = Format::loadBigEndian(_bytes + _offsetTable + static_cast<std::size_t>(object) * _offsetSize,
                                                _offsetSize);
    if (found < headerLength || found >= _offsetTable) {
        return false;
    }
    offset = static_cast<std::size_t>(found);
    return true;
}

std::uint64_t PropertyListBinaryReader::reference(std::size_t position) const {
    return Format::loadBigEndian(_bytes + position, _referenceSize);
}

// Whether `size` bytes from `position` lie within the object area.
bool PropertyListBinaryReader::fits(std::size_t position, std::uint64_t size) const {
    return position <= _offsetTable && size <= _offsetTable - position;
}

Value PropertyListBinaryReader::refused(const std::string& reason) {
    damaged(reason);
    return Value();
}

bool PropertyListBinaryReader::damaged(const std::string& reason) {
    _error = reason;
    _failed = true;
    return false;
}

}  // namespace platform
