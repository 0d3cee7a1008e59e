#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace platform {

// Writes a Value as a binary property list ("bplist00"), the form Apple's and
// libplist's readers take.
//
// Every Value becomes one object, except that equal strings (keys above all:
// a document of 5,000 stories names its six keys 30,000 times; then the same
// date, category or author in story after story) are written once and
// referred to from everywhere they recur. Integers take the fewest of 1, 2,
// 4 or 8 bytes, negative ones 8; reals and dates 8 bytes; text without bytes above
// 0x7F is written as ASCII, other text as UTF-16 (bytes that are no UTF-8
// become U+FFFD).
class PropertyListBinaryWriter {
public:
    static PropertyListWriting write(const Value& value);

    // The same file handed out in pieces, for a reader that makes room for
    // all of it first (a blob in SQLite): `sized` learns the file's size
    // before any byte is made, then `piece` gets the bytes in order, about
    // pieceBytes at a time (more for one larger object). The whole file is
    // never held in memory. Fails when `sized` or a `piece` answers false;
    // the answer's bytes stay empty.
    static PropertyListWriting writeInPieces(const Value& value, const std::function<bool(std::uint64_t)>& sized,
                                             const std::function<bool(std::string_view)>& piece);
    static constexpr std::size_t pieceBytes = 256 * 1024;

private:
    enum class ObjectKind : std::uint8_t {
        Value,     // anything but text
        ASCII,     // text without bytes above 0x7F
        UTF16,     // other well-formed UTF-8 text
        Replaced,  // text that is no UTF-8, converted with replacement characters
    };

    // An object of the file, in the order of the object table: a Value, or
    // text shared by equal strings and keys. Small: a document of thousands
    // of stories has tens of thousands, each in memory touched for the
    // first time.
    struct Object {
        // The Value, or the first byte of the text.
        const void* source;
        std::uint32_t size;  // of the text
        // Containers: their first reference. ASCII text: its bytes; UTF-16
        // text: its units. Replaced text: its place in _replacedTexts.
        std::uint32_t number;
        ObjectKind kind;

        std::string_view text() const { return {static_cast<const char*>(source), size}; }
        const Value& value() const { return *static_cast<const Value*>(source); }
    };

    PropertyListBinaryWriter() = default;

    // Sizes the tables for `value` and what it holds directly: a document of
    // thousands of stories would otherwise grow them over and over.
    void reserveFor(const Value& value);

    // Numbers the objects of `value` and its contents depth first, and adds
    // up the bytes they take; false, with the error, for a value no property
    // list can hold.
    bool flatten(const Value& value, std::uint64_t& index);
    bool flattenArray(const Value& value, std::uint64_t& index);
    bool flattenDictionary(const Value& value, std::uint64_t& index);
    bool stringObject(std::string_view text, std::uint64_t& index);
    Object textObject(std::string_view text, bool ascii);
    struct PlacedText;
    bool placedTextObject(std::vector<PlacedText>& placed, std::string_view text, std::size_t place,
                          std::uint64_t& index);
    bool enterContainer();
    bool roomFor(std::size_t references);
    bool fail(const std::string& what);
    void failedAt(const std::string& step);

    // The file, made in one block of the size the objects add up to; none
    // should the objects come out at another size.
    std::optional<Data> encode();
    bool encodeInPieces(const std::function<bool(std::uint64_t)>& sized,
                        const std::function<bool(std::string_view)>& piece);
    // Where the object table ends and the offsets begin, and how wide an
    // offset is: known once every object is numbered.
    std::size_t prepareLayout(std::uint8_t& offsetSize);
    PropertyListWriting flattenFailure() const;
    std::size_t objectBytes(const Object& object) const;
    std::uint8_t* writeObject(const Object& object, std::uint8_t* at) const;
    std::uint8_t* writeValue(const Value& value, std::size_t firstReference, std::uint8_t* at) const;
    std::uint8_t* writeReferences(std::size_t first, std::size_t count, std::uint8_t* at) const;

    std::vector<Object> _objects;
    // The bytes of every object but the references of containers.
    std::size_t _objectBytes = 0;
    // The references of every container, each container's side by side
    // (a dictionary's keys, then its values).
    std::vector<std::uint32_t> _references;
    // Text numbered lately, one slot a hash: a text met again finds its
    // object here unless a text met in between took its slot. The table is
    // looked up at random for every text, so it is kept small enough to stay
    // in the processor's cache; a text met again only after thousands of
    // others may then be written twice, which the format allows.
    struct TextSlot {
        std::uint32_t hash;
        std::uint32_t object;
    };
    static constexpr std::uint32_t noObject = ~std::uint32_t{0};
    static constexpr std::size_t textSlotCount = 8192;
    std::vector<TextSlot> _textSlots;
    // The text keys and values of the dictionary numbered last, by their
    // place in it.
    struct PlacedText {
        std::string_view text;
        std::uint64_t object = 0;
        bool known = false;  // false for places that held no text
    };
    std::vector<PlacedText> _lastKeys;
    std::vector<PlacedText> _lastValues;
    std::vector<std::u16string> _replacedTexts;
    int _depth = 0;
    std::uint8_t _referenceSize = 1;
    std::string _error;
    std::string _where;
};

}  // namespace platform
