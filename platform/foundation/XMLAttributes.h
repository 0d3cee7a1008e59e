#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The attributes of one element as the XMLParser reports them: qualified
// names to values, entities decoded, in document order. The parser reuses
// one instance for every element, so a delegate copies what it keeps.
class XMLAttributes {
public:
    struct Attribute {
        std::string name;
        std::string value;
    };

    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const Attribute* begin() const { return _items.data(); }
    const Attribute* end() const { return _items.data() + _count; }

    const std::string* find(std::string_view name) const;  // null when absent
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::string value(std::string_view name) const;  // empty when absent
    std::map<std::string, std::string> toMap() const;

    // Filling (the parser's side): storage is kept between elements.
    void clear() { _count = 0; }
    std::string& add(std::string_view name, std::string_view value);

private:
    std::vector<Attribute> _items;
    std::size_t _count = 0;
};

}  // namespace platform
