/*
 * Keeps header fields in a vector in insertion order, plus a map from each lower-cased name to its
 * index in that vector, so a lookup by name costs one hash lookup. set and add go through find and
 * fall back to append. remove must renumber the map after erasing from the vector.
 */
#include "platform/foundation/HTTPHeaderFields.h"

#include <algorithm>
#include <cctype>

namespace platform {

HTTPHeaderFields::HTTPHeaderFields(std::initializer_list<Field> fields) {
    // Built through set, so a name given twice keeps its first spelling and its later value.
    for (const auto& [name, value] : fields) {
        set(name, value);
    }
}

bool HTTPHeaderFields::namesEqual(const std::string& a, const std::string& b) {
    // The two-range form of equal answers false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string HTTPHeaderFields::key(const std::string& name) {
    std::string lowered = name;
    // tolower works byte by byte, so only single-byte letters are folded.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

const HTTPHeaderFields::Field* HTTPHeaderFields::find(const std::string& name) const {
    auto found = _positions.find(key(name));
    return found == _positions.end() ? nullptr : &_fields[found->second];
}

void HTTPHeaderFields::append(const std::string& name, const std::string& value) {
    // Called only after find failed, so the key is new and the index it records is where the field
    // is about to go.
    _positions.emplace(key(name), _fields.size());
    _fields.emplace_back(name, value);
}

HTTPHeaderFields::Field* HTTPHeaderFields::find(const std::string& name) {
    // Shares the const lookup; casting the result back is valid because this overload is reached
    // only through a non-const object.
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
        append(name, value);
    }
}

void HTTPHeaderFields::add(const std::string& name, const std::string& value) {
    if (Field* field = find(name)) {
        // A field "a" followed by add("b") holds "a, b".
        field->second.append(", ").append(value);
    } else {
        append(name, value);
    }
}

// A field is found by its name alone, so there is at most one to take out.
void HTTPHeaderFields::remove(const std::string& name) {
    auto found = _positions.find(key(name));
    if (found == _positions.end()) {
        return;
    }
    std::size_t removed = found->second;
    _positions.erase(found);
    _fields.erase(_fields.begin() + static_cast<std::ptrdiff_t>(removed));
    // Each field after the removed one moves down by one: removing B from [A, B, C] leaves C at
    // index 1, and the loop lowers its recorded 2 to 1.
    for (auto& [fieldKey, position] : _positions) {
        if (position > removed) {
            --position;
        }
    }
}

}  // namespace platform
