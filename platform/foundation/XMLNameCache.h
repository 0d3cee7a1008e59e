#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <libxml/xmlstring.h>
#include <libxml/dict.h>

namespace platform {

// Names as strings, made once per parse. libxml2 keeps names and namespaces
// in its dictionary, so within one parse the same name comes with the same
// pointers; only names the dictionary owns are kept, anything else is spelled
// out into `spare` each time. Every element's start and end asks for its
// names, so they are found by the two pointers in a small open table; the
// strings themselves never move while the parse lasts.
class XMLNameCache {
public:
    // The qualified name ("prefix:local" or "local"); `spare` holds it when
    // the dictionary does not own the pointers, until the next such name.
    // Found inline: it runs for every start and end of an element.
    const std::string& name(xmlDictPtr dictionary, const xmlChar* prefix, const xmlChar* localName,
                            std::string& spare) {
        std::size_t mask = _slots.size() - 1;
        for (std::size_t index = hash(prefix, localName) & mask;; index = (index + 1) & mask) {
            const Slot& slot = _slots[index];
            if (slot.name == nullptr) {
                return nameMetFirst(dictionary, prefix, localName, spare);
            }
            if (slot.prefix == prefix && slot.localName == localName) {
                return *slot.name;
            }
        }
    }

private:
    struct Slot {
        const xmlChar* prefix = nullptr;
        const xmlChar* localName = nullptr;
        const std::string* name = nullptr;
    };

    static std::size_t hash(const xmlChar* prefix, const xmlChar* localName) {
        auto mix = reinterpret_cast<std::uintptr_t>(localName) * 0x9E3779B97F4A7C15ull ^
                   reinterpret_cast<std::uintptr_t>(prefix) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(mix >> 32);
    }
    const std::string& nameMetFirst(xmlDictPtr dictionary, const xmlChar* prefix, const xmlChar* localName,
                                    std::string& spare);
    static bool isOwned(xmlDictPtr dictionary, const xmlChar* text);
    // Kept at most half full, so that a search always ends at an empty slot.
    void insert(const Slot& slot);
    void place(const Slot& slot);

    std::vector<Slot> _slots = std::vector<Slot>(64);
    std::deque<std::string> _names;
};

}  // namespace platform
