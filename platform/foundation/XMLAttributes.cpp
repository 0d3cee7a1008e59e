/*
 * Implements the lazily filled attribute list. promise() records a source and a count, and the
 * first begin() or end() calls spellOut, which has the source add() each attribute. A copy spells
 * out the original first, so it holds the strings themselves.
 */
#include "platform/foundation/XMLAttributes.h"

namespace platform {

XMLAttributes::XMLAttributes(const XMLAttributes& other) {
    other.spellOut();
    _items.assign(other.begin(), other.end());
    _count = _items.size();
}

XMLAttributes& XMLAttributes::operator=(const XMLAttributes& other) {
    if (this != &other) {
        other.spellOut();
        _items.assign(other.begin(), other.end());
        _count = _items.size();
        _source = nullptr;
    }
    return *this;
}

// _source is cleared before fill, so the source's add() calls, and any read made inside fill, see
// plain storage and do not spell out again.
void XMLAttributes::spellOut() const {
    if (Source* source = _source) {
        _source = nullptr;
        source->fill(const_cast<XMLAttributes&>(*this));
    }
}

const std::string* XMLAttributes::find(std::string_view name) const {
    for (const Attribute& attribute : *this) {
        if (attribute.name == name) {
            return &attribute.value;
        }
    }
    return nullptr;
}

std::string XMLAttributes::value(std::string_view name) const {
    const std::string* found = find(name);
    return found ? *found : std::string();
}

std::map<std::string, std::string> XMLAttributes::toMap() const {
    std::map<std::string, std::string> map;
    for (const Attribute& attribute : *this) {
        map.emplace(attribute.name, attribute.value);
    }
    return map;
}

// Slots past _count keep their strings from earlier elements, and assign reuses their capacity.
// The vector grows only when every slot is in use.
std::string& XMLAttributes::add(std::string_view name, std::string_view value) {
    if (_count == _items.size()) {
        _items.emplace_back();
    }
    Attribute& slot = _items[_count++];
    slot.name.assign(name);
    slot.value.assign(value);
    return slot.value;
}

}  // namespace platform
