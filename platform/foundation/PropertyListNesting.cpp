/*
 * Measures how deep the arrays and dictionaries of a property list nest without parsing it,
 * choosing the binary or the XML reading by the file's first bytes. For binary files,
 * BinaryObjects reads the trailer and then gives, object by object, the indexes a container refers
 * to, each checked to lie inside the object area. binaryIsWithin walks these indexes with an
 * explicit stack instead of recursion, and it remembers each finished object's depth so an object
 * shared by many containers is measured once. For XML, xmlIsWithin counts opening and closing
 * container tags in a single pass. In both cases the first failure writes its reason through the
 * optional string and stops the check.
 */
#include "platform/foundation/PropertyListNesting.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Binary files begin with these six bytes and a two-character version, hence the 8-byte header;
// the trailer fills the last 32 bytes.
constexpr std::string_view binaryMagic = "bplist";
constexpr std::size_t headerLength = 8;
constexpr std::size_t trailerLength = 32;

// `reason` may be null, and then the text is dropped.
void report(std::string* reason, const std::string& text) {
    if (reason) {
        *reason = text;
    }
}

// The object table of a binary property list, as its trailer describes it:
// a table of object offsets, and objects that refer to each other by index.
class BinaryObjects {
public:
    explicit BinaryObjects(std::string_view bytes) : _bytes(bytes) {}

    // Byte 6 of the trailer is the width of an offset and byte 7 the width of a reference. Three
    // big-endian 8-byte numbers follow: the object count, the top object and the start of the
    // offset table. False when the file is shorter than header plus trailer, or when these cannot
    // describe a table inside the file.
    bool readTrailer() {
        if (_bytes.size() < headerLength + trailerLength) {
            return false;
        }
        std::size_t trailer = _bytes.size() - trailerLength;
        _offsetSize = byteAt(trailer + 6);
        _referenceSize = byteAt(trailer + 7);
        _objectCount = bigEndian(trailer + 8, 8);
        _topObject = bigEndian(trailer + 16, 8);
        _offsetTable = bigEndian(trailer + 24, 8);
        if (_offsetSize < 1 || _offsetSize > 8 || _referenceSize < 1 || _referenceSize > 8) {
            return false;
        }
        // The offset table must start after the header and end before the trailer, and the top
        // object must be one of the counted objects.
        if (_objectCount == 0 || _topObject >= _objectCount || _offsetTable < headerLength || _offsetTable > trailer) {
            return false;
        }
        // Dividing instead of multiplying count by width keeps a huge count from overflowing. For
        // example, a trailer at 100, a table at 90 and a width of 2 leave room for 5 offsets.
        return _objectCount <= (trailer - _offsetTable) / _offsetSize;
    }

    std::uint64_t objectCount() const { return _objectCount; }
    std::uint64_t topObject() const { return _topObject; }

    bool isContainer(std::uint64_t object) const {
        std::optional<std::size_t> start = offsetOf(object);
        return start && isContainerMarker(byteAt(*start));
    }

    // The objects a container refers to; empty for a scalar; nothing when the
    // container runs past the object area.
    std::optional<std::vector<std::uint64_t>> references(std::uint64_t object) const {
        std::optional<std::size_t> start = offsetOf(object);
        if (!start) {
            return std::nullopt;
        }
        std::uint8_t marker = byteAt(*start);
        if (!isContainerMarker(marker)) {
            return std::vector<std::uint64_t>{};
        }
        std::size_t position = *start + 1;
        // The low nibble holds the count, and 0xF means the count follows as an integer object;
        // countAt reads it and moves `position` past it.
        std::uint64_t count = marker & 0x0F;
        if (count == 0x0F) {
            std::optional<std::uint64_t> longCount = countAt(position);
            if (!longCount) {
                return std::nullopt;
            }
            count = *longCount;
        }
        bool isDictionary = (marker >> 4) == 0xD;
        // This is checked before reserving, so a forged count cannot ask for a huge vector. A
        // dictionary stores count key references and then count value references, so it needs
        // twice the room. For example, 10 free reference slots allow an array of 10 but a
        // dictionary of at most 5.
        std::size_t available = (_offsetTable - position) / _referenceSize;
        if (count > available || (isDictionary && count > available / 2)) {
            return std::nullopt;
        }
        std::size_t referenceCount = isDictionary ? count * 2 : count;
        std::vector<std::uint64_t> found;
        found.reserve(referenceCount);
        for (std::size_t i = 0; i < referenceCount; ++i) {
            std::uint64_t reference = bigEndian(position + i * _referenceSize, _referenceSize);
            // Every index must name an existing object, because the caller indexes depthOf with
            // it.
            if (reference >= _objectCount) {
                return std::nullopt;
            }
            found.push_back(reference);
        }
        return found;
    }

private:
    // Arrays, ordered sets, sets and dictionaries.
    static bool isContainerMarker(std::uint8_t marker) {
        int type = marker >> 4;
        return type == 0xA || type == 0xB || type == 0xC || type == 0xD;
    }

    std::uint8_t byteAt(std::size_t position) const { return static_cast<std::uint8_t>(_bytes[position]); }

    std::uint64_t bigEndian(std::size_t position, std::size_t length) const {
        std::uint64_t number = 0;
        for (std::size_t i = 0; i < length; ++i) {
            number = (number << 8) | byteAt(position + i);
        }
        return number;
    }

    std::optional<std::size_t> offsetOf(std::uint64_t object) const {
        // The offset table holds one big-endian entry of _offsetSize bytes per object. An object
        // must start inside the object area, between the header and the offset table.
        std::uint64_t offset = bigEndian(_offsetTable + object * _offsetSize, _offsetSize);
        if (offset < headerLength || offset >= _offsetTable) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(offset);
    }

    // A long count follows its marker as an integer object: 0x1n and 2^n bytes.
    std::optional<std::uint64_t> countAt(std::size_t& position) const {
        if (position >= _offsetTable) {
            return std::nullopt;
        }
        std::uint8_t marker = byteAt(position);
        // Only integer markers with n from 0 to 3 are taken, meaning 1, 2, 4 or 8 bytes.
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3) {
            return std::nullopt;
        }
        std::size_t length = std::size_t{1} << (marker & 0x0F);
        if (position + 1 + length > _offsetTable) {
            return std::nullopt;
        }
        std::uint64_t count = bigEndian(position + 1, length);
        position += 1 + length;
        return count;
    }

    std::string_view _bytes;
    std::size_t _offsetSize = 0;
    std::size_t _referenceSize = 0;
    std::uint64_t _objectCount = 0;
    std::uint64_t _topObject = 0;
    std::size_t _offsetTable = 0;
};

bool startsWithAt(std::string_view text, std::size_t position, std::string_view prefix) {
    return text.substr(position, prefix.size()) == prefix;
}

// "<array" or "<dict" followed by the end of the name.
bool opensContainer(std::string_view text, std::size_t nameStart) {
    // The name must be followed by '>', '/' or whitespace, so a tag such as <dictionary> is not
    // counted as <dict>.
    for (std::string_view name : {std::string_view("array"), std::string_view("dict")}) {
        if (startsWithAt(text, nameStart, name)) {
            std::size_t after = nameStart + name.size();
            return after < text.size() &&
                   (text[after] == '>' || text[after] == '/' || std::isspace(static_cast<unsigned char>(text[after])));
        }
    }
    return false;
}

}  // namespace

bool PropertyListNesting::isWithin(std::string_view bytes, int maximumDepth, std::string* reason) {
    // Anything that does not start with "bplist" is read as XML.
    if (bytes.substr(0, binaryMagic.size()) == binaryMagic) {
        return binaryIsWithin(bytes, maximumDepth, reason);
    }
    return xmlIsWithin(bytes, maximumDepth, reason);
}

bool PropertyListNesting::binaryIsWithin(std::string_view bytes, int maximumDepth, std::string* reason) {
    BinaryObjects objects(bytes);
    if (!objects.readTrailer()) {
        report(reason, "the binary property list's trailer is damaged");
        return false;
    }
    // Depth of every finished object; unvisited and on-the-path markers below.
    constexpr int unvisited = -2;
    constexpr int onPath = -1;
    std::vector<int> depthOf(objects.objectCount(), unvisited);

    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> references;
        std::size_t next = 0;
        int deepestChild = 0;
    };
    std::vector<Frame> path;

    // Fails on damaged references, or when the path would grow past maximumDepth. For example,
    // with maximumDepth 2, entering a third container while two are on the path is refused.
    auto enter = [&](std::uint64_t object) {
        std::optional<std::vector<std::uint64_t>> references = objects.references(object);
        if (!references) {
            report(reason, "the binary property list's objects are damaged");
            return false;
        }
        if (static_cast<int>(path.size()) + 1 > maximumDepth) {
            report(reason, "the property list nests deeper than " + std::to_string(maximumDepth) + " levels");
            return false;
        }
        depthOf[object] = onPath;
        path.push_back(Frame{object, std::move(*references)});
        return true;
    };

    // A scalar at the top nests nothing.
    if (!objects.isContainer(objects.topObject())) {
        return true;
    }
    if (!enter(objects.topObject())) {
        return false;
    }
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next < frame.references.size()) {
            std::uint64_t child = frame.references[frame.next++];
            int known = depthOf[child];
            // A child still on the path means the container reaches itself, and walking on would
            // never end.
            if (known == onPath) {
                report(reason, "the binary property list contains itself");
                return false;
            }
            // A child that was already measured adds its stored depth without being walked again,
            // so objects shared by many containers cost one visit.
            if (known >= 0) {
                frame.deepestChild = std::max(frame.deepestChild, known);
            } else if (!objects.isContainer(child)) {
                depthOf[child] = 0;
            } else if (!enter(child)) {
                return false;
            }
            continue;
        }
        // All children are done. For example, a dictionary whose only container child is an array
        // of strings gets 0+1 for the array, then 1+1 = 2 for itself.
        int depth = frame.deepestChild + 1;
        depthOf[frame.object] = depth;
        path.pop_back();
        if (!path.empty()) {
            path.back().deepestChild = std::max(path.back().deepestChild, depth);
        }
    }
    return true;
}

bool PropertyListNesting::xmlIsWithin(std::string_view bytes, int maximumDepth, std::string* reason) {
    int depth = 0;
    std::size_t position = 0;
    while ((position = bytes.find('<', position)) != std::string_view::npos) {
        // Markup inside comments and character data does not nest anything.
        if (startsWithAt(bytes, position, "<!--")) {
            // An unterminated comment or CDATA section runs to the end of the bytes.
            std::size_t end = bytes.find("-->", position + 4);
            position = end == std::string_view::npos ? bytes.size() : end + 3;
            continue;
        }
        if (startsWithAt(bytes, position, "<![CDATA[")) {
            std::size_t end = bytes.find("]]>", position + 9);
            position = end == std::string_view::npos ? bytes.size() : end + 3;
            continue;
        }
        std::size_t tagEnd = bytes.find('>', position);
        // A '<' with no '>' after it ends the scan.
        if (tagEnd == std::string_view::npos) {
            break;
        }
        // In </dict> the name starts two bytes after '<'; in <dict it starts one byte after.
        bool closing = position + 1 < bytes.size() && bytes[position + 1] == '/';
        // <array/> opens and closes at once, so it leaves the depth unchanged.
        bool selfClosing = bytes[tagEnd - 1] == '/';
        if (opensContainer(bytes, position + (closing ? 2 : 1)) && !selfClosing) {
            // For example, <plist><dict><key>k</key><array> reaches depth 2, since <plist> itself
            // is not counted.
            depth += closing ? -1 : 1;
            if (depth > maximumDepth) {
                report(reason, "the property list nests deeper than " + std::to_string(maximumDepth) + " levels");
                return false;
            }
        }
        position = tagEnd + 1;
    }
    return true;
}

}  // namespace platform
