#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// The header fields of a request or a response, in the order they were given.
// Names compare without regard to case, as HTTP says; a field set twice keeps
// its first spelling and its last value. Each name is found through an index,
// so that a head of many thousand fields is read in time linear in its length.
class HTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    HTTPHeaderFields() = default;
    HTTPHeaderFields(std::initializer_list<Field> fields);

    bool has(const std::string& name) const;
    std::string value(const std::string& name) const;  // empty when absent

    void set(const std::string& name, const std::string& value);  // replaces
    void add(const std::string& name, const std::string& value);  // joins with ", "
    void remove(const std::string& name);

    const std::vector<Field>& fields() const { return _fields; }
    bool empty() const { return _fields.empty(); }
    size_t size() const { return _fields.size(); }

    static bool namesEqual(const std::string& a, const std::string& b);

    bool operator==(const HTTPHeaderFields& other) const { return _fields == other._fields; }

private:
    static std::string key(const std::string& name);  // the name in lower case
    const Field* find(const std::string& name) const;
    Field* find(const std::string& name);
    void append(const std::string& name, const std::string& value);

    std::vector<Field> _fields;
    std::unordered_map<std::string, std::size_t> _positions;  // key(name) → its place in `_fields`
};

}  // namespace platform
