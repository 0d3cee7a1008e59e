#include "platform/foundation/PropertyListBinaryReader.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

namespace platform {

namespace {

constexpr std::size_t headerLength = 8;
constexpr std::size_t trailerLength = 32;

constexpr std::uint8_t falseMarker = 0x08;
constexpr std::uint8_t trueMarker = 0x09;

const std::string damagedObjects = "the binary property list's objects are damaged";

// Big-endian UTF-16 units, converted straight to UTF-8. A surrogate without
// its other half becomes U+FFFD, as ICU converts it.
std::uint32_t unitAt(const std::uint8_t* units, std::size_t index) {
    return static_cast<std::uint32_t>(units[2 * index]) << 8 | units[2 * index + 1];
}

bool isSurrogatePair(const std::uint8_t* units, std::size_t index, std::size_t count) {
    return index + 1 < count && (unitAt(units, index) & 0xFC00) == 0xD800 &&
           (unitAt(units, index + 1) & 0xFC00) == 0xDC00;
}

std::size_t utf8Length(const std::uint8_t* units, std::size_t count) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t unit = unitAt(units, i);
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (isSurrogatePair(units, i, count)) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

void putUTF8(const std::uint8_t* units, std::size_t count, char* out) {
    auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t unit = unitAt(units, i);
        if (unit < 0x80) {
            put(unit);
        } else if (unit < 0x800) {
            put(0xC0 | unit >> 6);
            put(0x80 | (unit & 0x3F));
        } else if (isSurrogatePair(units, i, count)) {
            std::uint32_t codePoint = 0x10000 + ((unit & 0x3FF) << 10 | (unitAt(units, i + 1) & 0x3FF));
            put(0xF0 | codePoint >> 18);
            put(0x80 | (codePoint >> 12 & 0x3F));
            put(0x80 | (codePoint >> 6 & 0x3F));
            put(0x80 | (codePoint & 0x3F));
            ++i;
        } else {
            if ((unit & 0xF800) == 0xD800) {
                unit = 0xFFFD;
            }
            put(0xE0 | unit >> 12);
            put(0x80 | (unit >> 6 & 0x3F));
            put(0x80 | (unit & 0x3F));
        }
    }
}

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
    Value value;
    if (!reader.readObject(reader._topObject, 0, value)) {
        // Some checks fail without naming the damage; the objects are what is damaged then.
        return PropertyListReading::failure(reader._error.empty() ? damagedObjects : reader._error);
    }
    return PropertyListReading::success(std::move(value));
}

bool PropertyListBinaryReader::readTrailer() {
    if (_bytes.size() < headerLength + trailerLength) {
        return false;
    }
    std::size_t trailer = _bytes.size() - trailerLength;
    _offsetSize = static_cast<std::uint8_t>(_bytes[trailer + 6]);
    _referenceSize = static_cast<std::uint8_t>(_bytes[trailer + 7]);
    _objectCount = bigEndian(trailer + 8, 8);
    _topObject = bigEndian(trailer + 16, 8);
    std::uint64_t offsetTable = bigEndian(trailer + 24, 8);
    if (_offsetSize < 1 || _offsetSize > 8 || _referenceSize < 1 || _referenceSize > 8) {
        return false;
    }
    if (_objectCount == 0 || _topObject >= _objectCount || offsetTable < headerLength ||
        offsetTable > trailer) {
        return false;
    }
    _offsetTable = static_cast<std::size_t>(offsetTable);
    return _objectCount <= (trailer - _offsetTable) / _offsetSize;
}

bool PropertyListBinaryReader::readObject(std::uint64_t object, int depth, Value& value) {
    if (_valuesLeft == 0) {
        return damaged("the binary property list unfolds into more values than it has bytes");
    }
    --_valuesLeft;
    std::size_t position = 0;
    if (!offsetOf(object, position)) {
        return damaged(damagedObjects);
    }
    std::uint8_t marker = static_cast<std::uint8_t>(_bytes[position]);
    std::uint8_t low = marker & 0x0F;
    ++position;
    switch (marker >> 4) {
        case 0x0:
            if (marker != falseMarker && marker != trueMarker) {
                break;
            }
            value = Value(marker == trueMarker);
            return true;
        case 0x1: {
            // 1, 2 and 4 bytes hold unsigned numbers, 8 bytes a signed one;
            // 16 bytes hold numbers past 2^63 in their lower half.
            if (low > 4 || !fits(position, std::size_t{1} << low)) {
                break;
            }
            std::size_t size = std::size_t{1} << low;
            std::size_t skipped = size > 8 ? size - 8 : 0;
            auto number = static_cast<std::int64_t>(bigEndian(position + skipped, size - skipped));
            value = Value(static_cast<long long>(number));
            return true;
        }
        case 0x2:
            if (low == 2 && fits(position, 4)) {
                auto bits = static_cast<std::uint32_t>(bigEndian(position, 4));
                value = Value(static_cast<double>(std::bit_cast<float>(bits)));
                return true;
            }
            if (low == 3 && fits(position, 8)) {
                value = Value(std::bit_cast<double>(bigEndian(position, 8)));
                return true;
            }
            break;
        case 0x3:
            if (low != 3 || !fits(position, 8)) {
                break;
            }
            value = Value(Date::withTimeIntervalSinceReferenceDate(
                std::bit_cast<double>(bigEndian(position, 8))));
            return true;
        case 0x4: {
            std::uint64_t count = 0;
            if (!readCount(marker, position, count) || !fits(position, count)) {
                return damaged(damagedObjects);
            }
            const auto* start = reinterpret_cast<const std::uint8_t*>(_bytes.data() + position);
            value = Value(Data(start, start + count));
            return true;
        }
        case 0x5:
        case 0x6: {
            std::string text;
            if (!readText(object, marker, position, text)) {
                return false;
            }
            value = Value(std::move(text));
            return true;
        }
        case 0x8: {
            // A UID: 1 to 16 bytes, read as a number.
            std::size_t size = std::size_t{low} + 1;
            if (size > 8 || !fits(position, size)) {
                break;
            }
            value = Value(static_cast<long long>(bigEndian(position, size)));
            return true;
        }
        case 0xA:
        case 0xD: {
            if (depth >= PropertyList::maximumDepth) {
                return damaged("the property list nests deeper than " +
                               std::to_string(PropertyList::maximumDepth) + " levels");
            }
            if (_open[object]) {
                return damaged("the binary property list contains itself");
            }
            std::uint64_t count = 0;
            if (!readCount(marker, position, count)) {
                return damaged(damagedObjects);
            }
            _open[object] = true;
            bool read = (marker >> 4) == 0xA
                            ? readArray(position, count, depth + 1, value)
                            : readDictionary(position, count, depth + 1, value);
            _open[object] = false;
            return read;
        }
        default:
            break;
    }
    return damaged("the property list holds a value of an unknown kind");
}

bool PropertyListBinaryReader::readArray(std::size_t position, std::uint64_t count,
                                         int depth, Value& value) {
    if (count > (_offsetTable - position) / _referenceSize) {
        return damaged(damagedObjects);
    }
    Array& items = value.mutableArray();
    items.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t reference = bigEndian(position + i * _referenceSize, _referenceSize);
        if (!readObject(reference, depth, items.emplace_back())) {
            return false;
        }
    }
    return true;
}

bool PropertyListBinaryReader::readDictionary(std::size_t position,
                                              std::uint64_t count, int depth, Value& value) {
    if (count > (_offsetTable - position) / _referenceSize / 2) {
        return damaged(damagedObjects);
    }
    Dictionary& entries = value.mutableDictionary();
    entries.reserve(static_cast<std::size_t>(count));
    // Keys in order (this writer's, and libplist's of such dictionaries) go
    // straight to the end; from the first one out of order on, the entries
    // are collected and sorted once, so that no order of keys costs an
    // insertion in the middle for each.
    Dictionary::Entries unordered;
    std::size_t values = position + count * _referenceSize;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string key;
        if (!readKey(bigEndian(position + i * _referenceSize, _referenceSize), key)) {
            return false;
        }
        Value entry;
        if (!readObject(bigEndian(values + i * _referenceSize, _referenceSize), depth, entry)) {
            return false;
        }
        bool inOrder = unordered.empty() &&
                       (entries.empty() || std::prev(entries.end())->first < key);
        if (inOrder) {
            entries.emplace_hint(entries.end(), std::move(key), std::move(entry));
            continue;
        }
        if (unordered.empty()) {
            unordered.reserve(static_cast<std::size_t>(count));
            std::move(entries.begin(), entries.end(), std::back_inserter(unordered));
        }
        unordered.emplace_back(std::move(key), std::move(entry));
    }
    if (!unordered.empty()) {
        entries.adopt(std::move(unordered));
    }
    return true;
}

bool PropertyListBinaryReader::readKey(std::uint64_t object, std::string& key) {
    if (_valuesLeft == 0) {
        return damaged("the binary property list unfolds into more values than it has bytes");
    }
    --_valuesLeft;
    std::size_t position = 0;
    if (!offsetOf(object, position)) {
        return damaged(damagedObjects);
    }
    std::uint8_t marker = static_cast<std::uint8_t>(_bytes[position]);
    if ((marker >> 4) != 0x5 && (marker >> 4) != 0x6) {
        return damaged("a key of the binary property list is no text");
    }
    return readText(object, marker, position + 1, key);
}

// ASCII (taken byte for byte) or UTF-16 big-endian text; `position` is just
// after the marker.
bool PropertyListBinaryReader::readText(std::uint64_t object, std::uint8_t marker,
                                        std::size_t position, std::string& text) {
    std::uint64_t count = 0;
    if (!readCount(marker, position, count)) {
        return damaged(damagedObjects);
    }
    if ((marker >> 4) == 0x5) {
        if (!fits(position, count)) {
            return damaged(damagedObjects);
        }
        text.assign(_bytes.data() + position, static_cast<std::size_t>(count));
        return true;
    }
    if (count > std::numeric_limits<std::int32_t>::max() / 3 || !fits(position, count * 2)) {
        return damaged(damagedObjects);
    }
    return readUTF16(object, position, static_cast<std::size_t>(count), text);
}

bool PropertyListBinaryReader::readUTF16(std::uint64_t object, std::size_t position,
                                         std::size_t count, std::string& text) {
    RecentText& recent = _recentTexts[object % _recentTexts.size()];
    if (recent.object == object && recent.kept) {
        text = recent.text;
        return true;
    }
    const auto* units = reinterpret_cast<const std::uint8_t*>(_bytes.data() + position);
    text.resize(utf8Length(units, count));
    putUTF8(units, count, text.data());
    // A kept text stays: text met once, as most is, does not push it out.
    if (recent.object == object) {
        recent.kept = true;
        recent.text = text;
    } else if (!recent.kept) {
        recent.object = object;
    }
    return true;
}

// A count of 15 or more follows its marker as an integer object.
bool PropertyListBinaryReader::readCount(std::uint8_t marker, std::size_t& position,
                                         std::uint64_t& count) const {
    count = marker & 0x0F;
    if (count != 0x0F) {
        return true;
    }
    if (!fits(position, 1)) {
        return false;
    }
    auto integerMarker = static_cast<std::uint8_t>(_bytes[position]);
    if ((integerMarker >> 4) != 0x1 || (integerMarker & 0x0F) > 3) {
        return false;
    }
    std::size_t size = std::size_t{1} << (integerMarker & 0x0F);
    if (!fits(position + 1, size)) {
        return false;
    }
    count = bigEndian(position + 1, size);
    position += 1 + size;
    return true;
}

bool PropertyListBinaryReader::offsetOf(std::uint64_t object, std::size_t& offset) const {
    if (object >= _objectCount) {
        return false;
    }
    std::uint64_t found = bigEndian(_offsetTable + object * _offsetSize, _offsetSize);
    if (found < headerLength || found >= _offsetTable) {
        return false;
    }
    offset = static_cast<std::size_t>(found);
    return true;
}

std::uint64_t PropertyListBinaryReader::bigEndian(std::size_t position, std::size_t size) const {
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < size; ++i) {
        number = (number << 8) | static_cast<std::uint8_t>(_bytes[position + i]);
    }
    return number;
}

// Whether `size` bytes from `position` lie within the object area.
bool PropertyListBinaryReader::fits(std::size_t position, std::uint64_t size) const {
    return position <= _offsetTable && size <= _offsetTable - position;
}

bool PropertyListBinaryReader::damaged(const std::string& reason) {
    _error = reason;
    return false;
}

}  // namespace platform
