#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace platform {

// Reads a binary property list ("bplist00") into a Value.
//
// Booleans, integers of 1 to 16 bytes (the last 8 bytes count; 8-byte ones
// are signed), 4- and 8-byte reals, dates, data, ASCII and UTF-16 text, UIDs
// (as integers), arrays and dictionaries with text keys. Anything else (the
// null, fill and set objects) is refused, as are damaged bytes: offsets or
// references outside the file, objects running past the object area,
// containers nested deeper than PropertyList::maximumDepth or holding
// themselves, and files that would unfold into far more values than their
// bytes can describe (objects shared over and over).
class PropertyListBinaryReader {
public:
    static PropertyListReading read(std::string_view bytes);

private:
    explicit PropertyListBinaryReader(std::string_view bytes)
        : _bytes(reinterpret_cast<const std::uint8_t*>(bytes.data())), _size(bytes.size()) {}

    bool readTrailer();
    // None, with `_failed` set, when the bytes are damaged.
    Value readObject(std::uint64_t object, int depth);
    Value readObjectAt(std::uint64_t object, std::size_t position, int depth);
    bool locate(std::uint64_t object, std::size_t& position);
    Value readContainer(std::uint64_t object, std::uint8_t marker, std::size_t position, int depth);
    Value readArray(std::size_t position, std::uint64_t count, int depth);
    Value readDictionary(std::size_t position, std::uint64_t count, int depth);
    // The key as last read, valid until the next key is read; none, with
    // `_failed` set, when the bytes are damaged.
    const std::string* readKey(std::uint64_t object);
    // Empty, with `_failed` set, when the bytes are damaged.
    std::string readText(std::uint64_t object, std::uint8_t marker, std::size_t position);
    std::string readUTF16(std::uint64_t object, std::size_t position, std::size_t count);
    bool readCount(std::uint8_t marker, std::size_t& position, std::uint64_t& count) const;
    bool offsetOf(std::uint64_t object, std::size_t& offset) const;
    std::uint64_t reference(std::size_t position) const;
    bool fits(std::size_t position, std::uint64_t size) const;
    bool damaged(const std::string& reason);
    Value refused(const std::string& reason);
    bool countValue();

    const std::uint8_t* _bytes;
    std::size_t _size;
    std::size_t _offsetSize = 0;
    std::size_t _referenceSize = 0;
    std::uint64_t _objectCount = 0;
    std::uint64_t _topObject = 0;
    // Where the object area ends and the offsets begin.
    std::size_t _offsetTable = 0;
    // Containers being read, to find one that holds itself.
    std::vector<bool> _open;
    std::uint64_t _valuesLeft = 0;
    std::string _error;
    bool _failed = false;
    // UTF-16 text referred to again and again (writers share equal text) is
    // converted once: one slot per few objects remembers the last one met,
    // and keeps its text when it is met a second time.
    struct RecentText {
        std::uint64_t object = ~std::uint64_t{0};
        bool kept = false;
        std::string text;
    };
    std::array<RecentText, 32> _recentTexts;
    // Texts up to this many units are converted once, into room for the
    // longest they could become (three bytes a unit), and copied from there;
    // longer ones are measured first instead, so that no text takes three
    // times its room.
    static constexpr std::size_t shortTextUnits = 4096;
    std::array<char, 3 * shortTextUnits> _converted;
    struct RecentKey {
        std::uint64_t object = ~std::uint64_t{0};
        std::string text;
    };
    std::array<RecentKey, 64> _recentKeys;
};

}  // namespace platform
