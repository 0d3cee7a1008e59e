/*
 * The slow path of the inline look-up. A pointer pair not yet in the table gets its qualified name
 * built once and a slot in an open table with linear probing. Pairs the dictionary does not own
 * are never cached, since the table matches by pointer alone.
 */
#include "platform/foundation/XMLNameCache.h"

#include <string_view>

namespace platform {

namespace {

void assignQualifiedName(std::string& name, const xmlChar* prefix, const xmlChar* localName) {
    name.clear();
    if (prefix) {
        name.append(std::string_view(reinterpret_cast<const char*>(prefix)));
        name.push_back(':');
    }
    name.append(std::string_view(reinterpret_cast<const char*>(localName)));
}

}  // namespace

const std::string& XMLNameCache::nameMetFirst(xmlDictPtr dictionary, const xmlChar* prefix, const xmlChar* localName,
                                              std::string& spare) {
    if (!isOwned(dictionary, prefix) || !isOwned(dictionary, localName)) {
        assignQualifiedName(spare, prefix, localName);
        return spare;
    }
    // A deque never moves its elements on emplace_back, so names handed out earlier stay where
    // they are.
    std::string& name = _names.emplace_back();
    assignQualifiedName(name, prefix, localName);
    insert(Slot{prefix, localName, &name});
    return name;
}

bool XMLNameCache::isOwned(xmlDictPtr dictionary, const xmlChar* text) {
    return !text || (dictionary && xmlDictOwns(dictionary, text) == 1);
}

void XMLNameCache::insert(const Slot& slot) {
    // _names already counts the new name. With 64 slots, the 31st name gives 2*32 = 64 and the
    // table does not grow. The 32nd gives 66 > 64, so the table doubles to 128 and every kept slot
    // is placed again.
    if (2 * (_names.size() + 1) > _slots.size()) {
        std::vector<Slot> old(2 * _slots.size());
        old.swap(_slots);
        for (const Slot& kept : old) {
            if (kept.name) {
                place(kept);
            }
        }
    }
    place(slot);
}

void XMLNameCache::place(const Slot& slot) {
    std::size_t mask = _slots.size() - 1;
    std::size_t index = hash(slot.prefix, slot.localName) & mask;
    while (_slots[index].name) {
        index = (index + 1) & mask;
    }
    _slots[index] = slot;
}

}  // namespace platform
