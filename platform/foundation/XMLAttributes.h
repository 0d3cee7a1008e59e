#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The attributes of one element as the XMLParser reports them: qualified
// names to values, entities decoded, in document order. The parser reuses
// one instance for every element, so a delegate copies what it keeps.
//
// Most elements' attributes are never looked at, so the parser only says
// where they come from; names and values are spelled out the first time a
// delegate reads them, and only during its callback.
class XMLAttributes {
public:
    struct Attribute {
        std::string name;
        std::string value;
    };

    // What spells out the attributes of the element being reported.
    class Source {
    public:
        virtual void fill(XMLAttributes& attributes) = 0;

    protected:
        ~Source() = default;
    };

    XMLAttributes() = default;
    // A copy holds the attributes themselves, never the promise of them.
    XMLAttributes(const XMLAttributes& other);
    XMLAttributes& operator=(const XMLAttributes& other);

    std::size_t size() const { return _source ? _promised : _count; }
    bool empty() const { return size() == 0; }
    const Attribute* begin() const {
        spellOut();
        return _items.data();
    }
    const Attribute* end() const {
        spellOut();
        return _items.data() + _count;
    }

    const std::string* find(std::string_view name) const;  // null when absent
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::string value(std::string_view name) const;  // empty when absent
    std::map<std::string, std::string> toMap() const;

    // Filling (the parser's side): storage is kept between elements.
    void clear() {
        _count = 0;
        _source = nullptr;
    }
    // `count` attributes, added by `source` when they are first read.
    void promise(Source& source, std::size_t count) {
        clear();
        if (count > 0) {
            _source = &source;
            _promised = count;
        }
    }
    std::string& add(std::string_view name, std::string_view value);

private:
    void spellOut() const;

    std::vector<Attribute> _items;
    std::size_t _count = 0;
    mutable Source* _source = nullptr;
    std::size_t _promised = 0;
};

}  // namespace platform
