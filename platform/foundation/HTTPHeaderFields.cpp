#include "platform/foundation/HTTPHeaderFields.h"

#include <algorithm>
#include <cctype>

namespace platform {

HTTPHeaderFields::HTTPHeaderFields(std::initializer_list<Field> fields) {
    for (const auto& [name, value] : fields) {
        set(name, value);
    }
}

bool HTTPHeaderFields::namesEqual(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

const HTTPHeaderFields::Field* HTTPHeaderFields::find(const std::string& name) const {
    auto found = std::find_if(_fields.begin(), _fields.end(),
                              [&](const Field& field) { return namesEqual(field.first, name); });
    return found == _fields.end() ? nullptr : &*found;
}

HTTPHeaderFields::Field* HTTPHeaderFields::find(const std::string& name) {
    return const_cast<Field*>(std::as_const(*this).find(name));
}

bool HTTPHeaderFields::has(const std::string& name) const { return find(name) != nullptr; }

std::string HTTPHeaderFields::value(const std::string& name) const {
    const Field* field = find(name);
    return field ? field->second : std::string();
}

void HTTPHeaderFields::set(const std::string& name, const std::string& value) {
    if (Field* field = find(name)) {
        field->second = value;
    } else {
        _fields.emplace_back(name, value);
    }
}

void HTTPHeaderFields::add(const std::string& name, const std::string& value) {
    if (Field* field = find(name)) {
        field->second += ", " + value;
    } else {
        _fields.emplace_back(name, value);
    }
}

void HTTPHeaderFields::remove(const std::string& name) {
    std::erase_if(_fields, [&](const Field& field) { return namesEqual(field.first, name); });
}

}  // namespace platform
