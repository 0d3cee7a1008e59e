#include "platform/foundation/XMLAttributes.h"

namespace platform {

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
