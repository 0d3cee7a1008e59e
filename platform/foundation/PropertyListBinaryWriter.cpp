/*
 * Turns a Value into the bytes of a binary property list in two passes. flatten walks the value
 * once, giving every object a number in _objects (each container before its contents, so the top
 * value is object 0), keeping each container's child numbers side by side in _references, sharing
 * equal text, and adding up _objectBytes. prepareLayout then picks the reference and offset sizes
 * from those totals, and encode or encodeInPieces writes the header, the objects in number order,
 * the offset table and the trailer. Objects point into the written Value, so it must outlive the
 * writer, and reserveFor must run before flatten because stringObject indexes _textSlots.
 */
#include "platform/foundation/PropertyListBinaryWriter.h"

#include "platform/foundation/PropertyListBinaryFormat.h"
#include "platform/foundation/PropertyListUnicode.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace platform {

namespace {

using Format = PropertyListBinaryFormat;

// Dates outside what 32-bit readers of the format can hold are not written
// as infinities; the nearest representable second stands in for them.
constexpr double earliestSeconds = std::numeric_limits<std::int32_t>::min();
constexpr double latestSeconds = std::numeric_limits<std::int32_t>::max();

// Numbers of one size side by side: references.
template <std::size_t size>
std::uint8_t* putBigEndians(std::uint8_t* at, const std::uint32_t* numbers, std::size_t count) {
    // The size is a template argument so that each reference size has its own loop with a fixed
    // byte count; the returned pointer is just past the last number.
    for (std::size_t i = 0; i < count; ++i, at += size) {
        Format::putBigEndian(at, numbers[i], size);
    }
    return at;
}

// Eight bytes at a time, mixed once at the end: the texts are short and
// many, and the table only needs them spread, not hashed securely. Whether
// the text is ASCII is learnt from the same words.
std::size_t textHash(std::string_view text, bool& ascii) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    // `seen` collects every byte of the text by OR, so a single test against these top-of-byte
    // bits tells whether any byte is outside ASCII.
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    // Seeding with the length keeps short texts apart that load into the same word, such as "ab"
    // and "\0ab", whose bytes shifted together give equal numbers.
    std::uint64_t hash = text.size() * multiplier;
    std::uint64_t seen = 0;
    std::size_t position = 0;
    for (; position + 8 <= text.size(); position += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + position, 8);
        seen |= word;
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
    }
    if (position < text.size()) {
        // The last eight bytes, some of them hashed already; shorter text
        // byte by byte.
        std::uint64_t word = 0;
        // For a 12-byte text the loop hashes bytes 0 to 7 and this reads bytes 4 to 11, so bytes 4
        // to 7 are mixed twice; no byte past the end is read.
        if (text.size() >= 8) {
            std::memcpy(&word, text.data() + text.size() - 8, 8);
        } else {
            for (std::size_t i = 0; i < text.size(); ++i) {
                word = word << 8 | static_cast<unsigned char>(text[i]);
            }
        }
        seen |= word;
        hash = (hash ^ word) * multiplier;
    }
    ascii = (seen & highBits) == 0;
    // Final mixing spreads the high bits into the low ones, which are the ones the slot mask in
    // stringObject keeps.
    hash ^= hash >> 32;
    hash *= multiplier;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// memcpy reads the bytes whatever their alignment, which a cast to a 64-bit pointer would not
// allow.
std::uint64_t eightBytesAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

std::uint32_t fourBytesAt(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// Equal texts, compared without a call for the short ones (keys) and from
// both ends first for the long ones (texts of neighbouring stories that
// differ in a number at the end).
bool sameText(std::string_view a, std::string_view b) {
    std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    // From 8 to 16 bytes the first and last eight overlap and cover the whole text: at 12 they are
    // bytes 0 to 7 and 4 to 11. Longer texts compare only the middle left over.
    if (size >= 8) {
        if (eightBytesAt(a.data()) != eightBytesAt(b.data()) ||
            eightBytesAt(a.data() + size - 8) != eightBytesAt(b.data() + size - 8)) {
            return false;
        }
        return size <= 16 || std::memcmp(a.data() + 8, b.data() + 8, size - 16) == 0;
    }
    // The same overlap for 4 to 7 bytes, with four-byte words.
    if (size >= 4) {
        return fourBytesAt(a.data()) == fourBytesAt(b.data()) &&
               fourBytesAt(a.data() + size - 4) == fourBytesAt(b.data() + size - 4);
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// An infinite interval becomes the nearest 32-bit second by its sign; a NaN, not being above zero,
// becomes earliestSeconds.
double storedSeconds(Date date) {
    double seconds = date.timeIntervalSinceReferenceDate();
    if (std::isfinite(seconds)) {
        return seconds;
    }
    return seconds > 0 ? latestSeconds : earliestSeconds;
}

// The bytes of an object that is no text, beside the references of a container.
std::size_t valueBytes(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Integer:
            return Format::integerBytes(value.integer());
        case Value::Kind::Real:
        case Value::Kind::Date:
            return 9;
        case Value::Kind::Data:
            return Format::markerBytes(value.dataRef().size()) + value.dataRef().size();
        case Value::Kind::Array:
        case Value::Kind::Dictionary:
            return Format::markerBytes(value.count());
        default:
            return 1;
    }
}

}  // namespace

// encode fails only when the bytes written differ from those measured while flattening.
PropertyListWriting PropertyListBinaryWriter::write(const Value& value) {
    PropertyListBinaryWriter writer;
    writer.reserveFor(value);
    std::uint64_t top = 0;
    if (!writer.flatten(value, top)) {
        return writer.flattenFailure();
    }
    std::optional<Data> bytes = writer.encode();
    if (!bytes) {
        return PropertyListWriting::failure("the binary property list came out at another size than measured");
    }
    return PropertyListWriting::success(std::move(*bytes));
}

// The output goes only through `piece`, so success carries empty data; `sized` is told the full
// length before the first piece, and either callback returning false stops the write.
PropertyListWriting PropertyListBinaryWriter::writeInPieces(const Value& value,
                                                            const std::function<bool(std::uint64_t)>& sized,
                                                            const std::function<bool(std::string_view)>& piece) {
    PropertyListBinaryWriter writer;
    writer.reserveFor(value);
    std::uint64_t top = 0;
    if (!writer.flatten(value, top)) {
        return writer.flattenFailure();
    }
    if (!writer.encodeInPieces(sized, piece)) {
        return PropertyListWriting::failure("the binary property list was not taken in pieces");
    }
    return PropertyListWriting::success({});
}

// _where is built from the innermost step outwards: ".title", then "[3].title", then
// ".stories[3].title".
PropertyListWriting PropertyListBinaryWriter::flattenFailure() const {
    return PropertyListWriting::failure("cannot write " + _error + " in a property list" +
                                        (_where.empty() ? std::string() : " at " + _where));
}

// A document is mostly one container of many alike (stories, rows): the
// value and its contents' contents are counted, deeper ones are not, and
// keys are mostly the same few names, each written once. Should there be
// more, the tables still grow.
void PropertyListBinaryWriter::reserveFor(const Value& value) {
    // For an array of 100 dictionaries of 5 entries each this gives 1 + 100 × 6 = 601 objects and
    // 100 + 100 × 10 = 1100 references.
    std::size_t objects = 1;
    std::size_t references = value.isDictionary() ? 2 * value.count() : value.count();
    auto countChild = [&](const Value& child) {
        objects += 1 + child.count();
        references += child.isDictionary() ? 2 * child.count() : child.count();
    };
    if (value.isArray()) {
        for (const Value& item : value.arrayRef()) {
            countChild(item);
        }
    } else if (value.isDictionary()) {
        for (const auto& [key, entry] : value.dictionaryRef()) {
            countChild(entry);
        }
    }
    constexpr std::size_t distinctKeys = 64;
    _objects.reserve(objects + distinctKeys);
    _references.reserve(references);
    // A small document's few texts get a table of their size.
    std::size_t slots = 64;
    // The slot count stays a power of two, because stringObject picks a slot by masking with size
    // minus one; for the 601 objects above it stops at 2048 unless textSlotCount is lower.
    while (slots < 2 * objects && slots < textSlotCount) {
        slots *= 2;
    }
    // Every slot starts empty, marked by noObject.
    _textSlots.assign(slots, TextSlot{0, noObject});
}

// Booleans, integers, reals, dates and data land in the default branch as one object each,
// pointing at the value itself.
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
            if (!roomFor(0)) {
                return false;
            }
            index = _objects.size();
            _objects.push_back(Object{&value, 0, 0, ObjectKind::Value});
            _objectBytes += valueBytes(value);
            return true;
    }
}

bool PropertyListBinaryWriter::flattenArray(const Value& value, std::uint64_t& index) {
    if (!enterContainer()) {
        return false;
    }
    const Array& items = value.arrayRef();
    if (!roomFor(items.size())) {
        return false;
    }
    // The container is numbered and its reference run set aside before its items, since each
    // item's own references are appended after it; `first` is kept in the object's number field so
    // writeValue can find the run.
    index = _objects.size();
    std::size_t first = _references.size();
    _objects.push_back(Object{&value, 0, static_cast<std::uint32_t>(first), ObjectKind::Value});
    _objectBytes += Format::markerBytes(items.size());
    _references.resize(first + items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::uint64_t item = 0;
        if (!flatten(items[i], item)) {
            failedAt(std::string("[").append(std::to_string(i)).append("]"));
            return false;
        }
        _references[first + i] = static_cast<std::uint32_t>(item);
    }
    // The depth is given back only on success; after a failure the writer is abandoned.
    --_depth;
    return true;
}

// Dictionaries side by side (the stories of a list) mostly have the same
// keys in the same places, and often the same text under a key (a date, a
// category): text that is the one the last dictionary had in its place is
// that object, found without hashing.
inline bool PropertyListBinaryWriter::placedTextObject(std::vector<PlacedText>& placed, std::string_view text,
                                                       std::size_t place, std::uint64_t& index) {
    // The remembered text is a view into the previous dictionary, still alive inside the written
    // Value. If the second story's key at place 0 is "title" like the first one's, it gets that
    // object with a single comparison.
    if (place < placed.size() && placed[place].known && sameText(placed[place].text, text)) {
        index = placed[place].object;
        return true;
    }
    if (!stringObject(text, index)) {
        return false;
    }
    // A place seen for the first time grows the list; a mismatch replaces the remembered text, so
    // the list follows the latest dictionary.
    if (place >= placed.size()) {
        placed.resize(place + 1);
    }
    placed[place] = PlacedText{text, index, true};
    return true;
}

bool PropertyListBinaryWriter::flattenDictionary(const Value& value, std::uint64_t& index) {
    if (!enterContainer()) {
        return false;
    }
    const Dictionary& entries = value.dictionaryRef();
    if (!roomFor(2 * entries.size())) {
        return false;
    }
    index = _objects.size();
    std::size_t first = _references.size();
    _objects.push_back(Object{&value, 0, static_cast<std::uint32_t>(first), ObjectKind::Value});
    _objectBytes += Format::markerBytes(entries.size());
    _references.resize(first + 2 * entries.size());
    std::size_t position = first;
    std::size_t keyIndex = 0;
    // All keys are numbered before any value, matching the format's layout of key references first
    // and then value references.
    for (const auto& [key, entry] : entries) {
        std::uint64_t keyObject = 0;
        if (!placedTextObject(_lastKeys, key, keyIndex++, keyObject)) {
            failedAt("." + key);
            return false;
        }
        _references[position++] = static_cast<std::uint32_t>(keyObject);
    }
    std::size_t valueIndex = 0;
    for (const auto& [key, entry] : entries) {
        std::uint64_t item = 0;
        // Only text values go through the place cache. A value of any other kind still moves
        // valueIndex on, so places stay aligned with entry positions.
        bool numbered = entry.isString() ? placedTextObject(_lastValues, entry.stringRef(), valueIndex, item)
                                         : flatten(entry, item);
        if (!numbered) {
            failedAt("." + key);
            return false;
        }
        ++valueIndex;
        _references[position++] = static_cast<std::uint32_t>(item);
    }
    --_depth;
    return true;
}

bool PropertyListBinaryWriter::stringObject(std::string_view text, std::uint64_t& index) {
    // Text sizes, like object numbers, are stored in 32 bits.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return fail("text of more than 2 GB");
    }
    bool ascii = false;
    auto hash = static_cast<std::uint32_t>(textHash(text, ascii));
    // Each slot holds a single text, with no probing: a different text with the same slot
    // overwrites it, so a later equal text may be written as a second object, which costs bytes
    // but not correctness.
    TextSlot& slot = _textSlots[hash & (_textSlots.size() - 1)];
    // The stored hash is compared first, so sameText runs almost only on true matches.
    if (slot.object != noObject && slot.hash == hash && sameText(_objects[slot.object].text(), text)) {
        index = slot.object;
        return true;
    }
    if (!roomFor(0)) {
        return false;
    }
    slot = TextSlot{hash, static_cast<std::uint32_t>(_objects.size())};
    index = slot.object;
    _objects.push_back(textObject(text, ascii));
    return true;
}

// Text met for the first time: how it is written, and its bytes counted.
PropertyListBinaryWriter::Object PropertyListBinaryWriter::textObject(std::string_view text, bool ascii) {
    // ASCII text keeps its byte count as its character count. For UTF-16 the size stays the UTF-8
    // byte count of the source and the number is the unit count: "é" has size 2, number 1, and
    // takes two bytes of units.
    if (ascii) {
        _objectBytes += Format::markerBytes(text.size()) + text.size();
        return Object{text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(text.size()),
                      ObjectKind::ASCII};
    }
    if (std::optional<std::size_t> units = PropertyListUnicode::utf16Length(text)) {
        _objectBytes += Format::markerBytes(*units) + 2 * *units;
        return Object{text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(*units),
                      ObjectKind::UTF16};
    }
    // When utf16Length gives no count, the replaced units are kept in _replacedTexts and the
    // object's number is their index there.
    const std::u16string& replaced = _replacedTexts.emplace_back(PropertyListUnicode::replacedUTF16(text));
    _objectBytes += Format::markerBytes(replaced.size()) + 2 * replaced.size();
    return Object{text.data(), static_cast<std::uint32_t>(text.size()),
                  static_cast<std::uint32_t>(_replacedTexts.size() - 1), ObjectKind::Replaced};
}

// Objects are numbered, and references counted, in 32 bits.
bool PropertyListBinaryWriter::roomFor(std::size_t references) {
    // noObject marks an empty slot and so can never be an object's number; the references test is
    // written as a subtraction so that adding the new count cannot overflow.
    if (_objects.size() >= noObject || references > noObject - _references.size()) {
        return fail("more than 4 billion objects");
    }
    return true;
}

bool PropertyListBinaryWriter::enterContainer() {
    // The top container is depth 1, so exactly PropertyList::maximumDepth levels are accepted.
    if (++_depth > PropertyList::maximumDepth) {
        return fail("containers nested deeper than " + std::to_string(PropertyList::maximumDepth) + " levels");
    }
    return true;
}

bool PropertyListBinaryWriter::fail(const std::string& what) {
    _error = what;
    return false;
}

void PropertyListBinaryWriter::failedAt(const std::string& step) { _where = step + _where; }

std::size_t PropertyListBinaryWriter::prepareLayout(std::uint8_t& offsetSize) {
    // Equal texts are all found by now: the table goes before the file is
    // made, which for a large document is the most memory this writer holds.
    std::vector<TextSlot>().swap(_textSlots);
    // References need to hold only the highest object number, so 300 objects, numbered 0 to 299,
    // need what bytesFor gives for 299.
    _referenceSize = Format::bytesFor(_objects.empty() ? 0 : _objects.size() - 1);
    std::size_t offsetTable = Format::header.size() + _objectBytes + _references.size() * _referenceSize;
    // Every object starts before the offset table, so its start sizes the offsets.
    offsetSize = Format::bytesFor(offsetTable);
    return offsetTable;
}

std::optional<Data> PropertyListBinaryWriter::encode() {
    std::uint8_t offsetSize = 0;
    std::size_t offsetTable = prepareLayout(offsetSize);
    Data out(offsetTable + _objects.size() * offsetSize + Format::trailerLength);
    std::uint8_t* const start = out.data();
    std::memcpy(start, Format::header.data(), Format::header.size());
    std::uint8_t* at = start + Format::header.size();
    std::uint8_t* offset = start + offsetTable;
    for (const Object& object : _objects) {
        // Each object's offset goes into the table just before the object itself is written, so
        // table order is number order.
        Format::putBigEndian(offset, static_cast<std::uint64_t>(at - start), offsetSize);
        offset += offsetSize;
        at = writeObject(object, at);
        // The position is compared with the measured end after each object and once more at the
        // end; a difference fails the write rather than return a file whose offsets are wrong.
        if (at > start + offsetTable) {
            return std::nullopt;
        }
    }
    if (at != start + offsetTable) {
        return std::nullopt;
    }
    Format::putTrailer(offset, offsetSize, _referenceSize, _objects.size(), offsetTable);
    return out;
}

// The objects go through a window of pieceBytes; the offsets and the trailer,
// which for a document of stories are a few bytes an object, follow in one
// last piece.
bool PropertyListBinaryWriter::encodeInPieces(const std::function<bool(std::uint64_t)>& sized,
                                              const std::function<bool(std::string_view)>& piece) {
    std::uint8_t offsetSize = 0;
    std::size_t offsetTable = prepareLayout(offsetSize);
    // The offsets and trailer are gathered apart, since they are handed out only after every
    // object.
    std::vector<std::uint8_t> offsets(_objects.size() * offsetSize + Format::trailerLength);
    if (!sized(offsetTable + offsets.size())) {
        return false;
    }
    std::vector<std::uint8_t> window(pieceBytes);
    std::memcpy(window.data(), Format::header.data(), Format::header.size());
    // The header takes the front of the first piece.
    std::size_t used = Format::header.size();
    std::uint64_t handedOut = 0;
    auto handOut = [&] {
        bool taken = piece(std::string_view(reinterpret_cast<const char*>(window.data()), used));
        handedOut += used;
        used = 0;
        return taken;
    };
    std::uint8_t* offset = offsets.data();
    for (const Object& object : _objects) {
        std::size_t size = objectBytes(object);
        // An object that does not fit sends out what the window holds first; the window then grows
        // if that one object is larger than it, so each object is written whole in one piece.
        if (window.size() - used < size) {
            if (!handOut()) {
                return false;
            }
            window.resize(std::max(window.size(), size));
        }
        // An object's offset is the bytes handed out so far plus its place in the window.
        Format::putBigEndian(offset, handedOut + used, offsetSize);
        offset += offsetSize;
        // objectBytes must agree byte for byte with writeObject, or the offsets already given
        // would be wrong.
        if (writeObject(object, window.data() + used) != window.data() + used + size) {
            return false;
        }
        used += size;
    }
    // The objects must end where prepareLayout measured the offset table to begin before the last
    // window goes out.
    if (handedOut + used != offsetTable || !handOut()) {
        return false;
    }
    Format::putTrailer(offset, offsetSize, _referenceSize, _objects.size(), offsetTable);
    return piece(std::string_view(reinterpret_cast<const char*>(offsets.data()), offsets.size()));
}

// Sizes come from the fields set in textObject and flatten, with container references counted at
// _referenceSize, so this holds only after prepareLayout.
std::size_t PropertyListBinaryWriter::objectBytes(const Object& object) const {
    switch (object.kind) {
        case ObjectKind::ASCII:
            return Format::markerBytes(object.number) + object.size;
        case ObjectKind::UTF16:
            return Format::markerBytes(object.number) + 2 * std::size_t{object.number};
        case ObjectKind::Replaced: {
            std::size_t units = _replacedTexts[object.number].size();
            return Format::markerBytes(units) + 2 * units;
        }
        case ObjectKind::Value:
            break;
    }
    const Value& value = object.value();
    std::size_t references = value.isDictionary() ? 2 * value.count() : value.isArray() ? value.count() : 0;
    return valueBytes(value) + references * _referenceSize;
}

std::uint8_t* PropertyListBinaryWriter::writeObject(const Object& object, std::uint8_t* at) const {
    switch (object.kind) {
        case ObjectKind::ASCII:
            at = Format::putMarker(at, Format::asciiKind, object.number);
            // Empty text is skipped so memcpy is never called for zero bytes from a view of
            // nothing.
            if (object.size != 0) {
                std::memcpy(at, object.source, object.size);
            }
            return at + object.size;
        case ObjectKind::UTF16:
            return PropertyListUnicode::putUTF16(Format::putMarker(at, Format::utf16Kind, object.number),
                                                 object.text());
        case ObjectKind::Replaced: {
            const std::u16string& units = _replacedTexts[object.number];
            return PropertyListUnicode::putUnits(Format::putMarker(at, Format::utf16Kind, units.size()), units);
        }
        case ObjectKind::Value:
            break;
    }
    // For containers the number field is the start of their run in _references.
    return writeValue(object.value(), object.number, at);
}

std::uint8_t* PropertyListBinaryWriter::writeValue(const Value& value, std::size_t firstReference,
                                                   std::uint8_t* at) const {
    switch (value.kind()) {
        case Value::Kind::Bool:
            *at++ = value.flag() ? Format::trueMarker : Format::falseMarker;
            return at;
        case Value::Kind::Integer:
            return Format::putInteger(at, value.integer());
        case Value::Kind::Real:
            return Format::putDouble(at, Format::realMarker, value.real());
        case Value::Kind::Date:
            return Format::putDouble(at, Format::dateMarker, storedSeconds(value.date()));
        case Value::Kind::Data: {
            const Data& bytes = value.dataRef();
            at = Format::putMarker(at, Format::dataKind, bytes.size());
            if (!bytes.empty()) {
                std::memcpy(at, bytes.data(), bytes.size());
            }
            return at + bytes.size();
        }
        case Value::Kind::Array:
            at = Format::putMarker(at, Format::arrayKind, value.count());
            return writeReferences(firstReference, value.count(), at);
        case Value::Kind::Dictionary:
            at = Format::putMarker(at, Format::dictionaryKind, value.count());
            return writeReferences(firstReference, 2 * value.count(), at);
        // Text values never become Value-kind objects, and None and Null fail flattening, so
        // nothing is written for them here.
        case Value::Kind::String:  // written as shared text
        case Value::Kind::None:
        case Value::Kind::Null:  // refused while flattening
            break;
    }
    return at;
}

std::uint8_t* PropertyListBinaryWriter::writeReferences(std::size_t first, std::size_t count, std::uint8_t* at) const {
    const std::uint32_t* references = _references.data() + first;
    // bytesFor's sizes other than 1, 2 and 4 are written as 8 bytes.
    switch (_referenceSize) {
        case 1:
            return putBigEndians<1>(at, references, count);
        case 2:
            return putBigEndians<2>(at, references, count);
        case 4:
            return putBigEndians<4>(at, references, count);
        default:
            return putBigEndians<8>(at, references, count);
    }
}

}  // namespace platform
