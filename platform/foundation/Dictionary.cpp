/*
 * Keeps a Dictionary's entries in one vector, sorted by key with each key once. locate finds where
 * a key is or belongs, and find, contains, at and erase build on it. The insert overloads and
 * operator[] go through try_emplace, which grows the block with makeRoomAt. adopt replaces the
 * whole vector at once, sorting and merging only when the entries are not already strictly
 * ascending.
 */
#include "platform/foundation/Dictionary.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

// Comparators for std::lower_bound and std::upper_bound, which pass the element and the key in
// opposite orders; both compare as string_view, so no std::string is built for the key.
bool keyLess(const Dictionary::value_type& entry, std::string_view key) { return std::string_view(entry.first) < key; }

bool lessThanKey(std::string_view key, const Dictionary::value_type& entry) {
    return key < std::string_view(entry.first);
}

}  // namespace

Dictionary::Dictionary(std::initializer_list<value_type> entries) { insert(entries); }

std::pair<Dictionary::iterator, bool> Dictionary::locate(std::string_view key) {
    // Keys often arrive in order (copies, files written by this code), so
    // the end is tried before searching.
    if (_entries.empty() || std::string_view(_entries.back().first) < key) {
        // A key greater than the last one, or any key in an empty dictionary, belongs at the end
        // and is absent; adding "d" to "a", "b", "c" skips the binary search.
        return {_entries.end(), false};
    }
    auto position = std::lower_bound(_entries.begin(), _entries.end(), key, keyLess);
    return {position, position != _entries.end() && position->first == key};
}

bool Dictionary::belongsAt(const_iterator position, std::string_view key) const {
    // Both neighbours must strictly surround the key, so a key already present never belongs at
    // the hint, and emplace_hint falls back to try_emplace, which finds it.
    bool afterPrevious = position == _entries.begin() || std::prev(position)->first < key;
    bool beforeNext = position == _entries.end() || key < std::string_view(position->first);
    return afterPrevious && beforeNext;
}

Dictionary::const_iterator Dictionary::makeRoomAt(const_iterator position) {
    // Eight entries at first: most dictionaries never need a second block.
    if (_entries.size() < _entries.capacity()) {
        return position;
    }
    std::size_t index = static_cast<std::size_t>(position - _entries.cbegin());
    // Capacity doubles with a floor of eight, so eight full entries grow to sixteen. reserve moves
    // the block and invalidates iterators, so the position is rebuilt from its saved index.
    _entries.reserve(std::max<std::size_t>(8, 2 * _entries.capacity()));
    return _entries.cbegin() + static_cast<std::ptrdiff_t>(index);
}

void Dictionary::assign(iterator position, Value&& value) { position->second = std::move(value); }

void Dictionary::assign(iterator position, const Value& value) { position->second = value; }

Dictionary::iterator Dictionary::find(std::string_view key) {
    auto [position, found] = locate(key);
    return found ? position : _entries.end();
}

Dictionary::const_iterator Dictionary::find(std::string_view key) const {
    // find changes nothing, so the const overload reuses the non-const one.
    return const_cast<Dictionary*>(this)->find(key);
}

bool Dictionary::contains(std::string_view key) const { return find(key) != end(); }

Dictionary::iterator Dictionary::lower_bound(std::string_view key) {
    return std::lower_bound(_entries.begin(), _entries.end(), key, keyLess);
}

Dictionary::const_iterator Dictionary::lower_bound(std::string_view key) const {
    return std::lower_bound(_entries.begin(), _entries.end(), key, keyLess);
}

Dictionary::iterator Dictionary::upper_bound(std::string_view key) {
    return std::upper_bound(_entries.begin(), _entries.end(), key, lessThanKey);
}

Dictionary::const_iterator Dictionary::upper_bound(std::string_view key) const {
    return std::upper_bound(_entries.begin(), _entries.end(), key, lessThanKey);
}

Value& Dictionary::at(std::string_view key) {
    auto position = find(key);
    if (position == _entries.end()) {
        throw std::out_of_range("no entry \"" + std::string(key) + "\" in the dictionary");
    }
    return position->second;
}

const Value& Dictionary::at(std::string_view key) const { return const_cast<Dictionary*>(this)->at(key); }

// try_emplace with no value arguments default-constructs the Value only when the key is missing.
Value& Dictionary::operator[](std::string_view key) { return try_emplace(key).first->second; }

Value& Dictionary::operator[](std::string&& key) { return try_emplace(std::move(key)).first->second; }

std::pair<Dictionary::iterator, bool> Dictionary::insert(value_type&& entry) {
    return try_emplace(std::move(entry.first), std::move(entry.second));
}

std::pair<Dictionary::iterator, bool> Dictionary::insert(const value_type& entry) {
    return try_emplace(entry.first, entry.second);
}

void Dictionary::insert(std::initializer_list<value_type> entries) {
    // Reserving once means the loop never grows the block. For a repeated key the first value
    // stays, because insert does not overwrite.
    reserve(size() + entries.size());
    for (const value_type& entry : entries) {
        insert(entry);
    }
}

void Dictionary::adopt(Entries&& entries) {
    // Entries already in order with no key twice (read from a file written
    // in order) are taken as they are.
    // Neighbouring keys mostly differ in their first byte.
    auto notAfter = [](const value_type& a, const value_type& b) {
        if (!a.first.empty() && !b.first.empty() && a.first[0] != b.first[0]) {
            return static_cast<unsigned char>(a.first[0]) > static_cast<unsigned char>(b.first[0]);
        }
        return !(a.first < b.first);
    };
    // adjacent_find stops at the first pair that is not strictly ascending, and none means sorted
    // with no duplicate; "a", "b", "b" stops at the two "b"s and goes on to sort.
    if (std::adjacent_find(entries.begin(), entries.end(), notAfter) == entries.end()) {
        _entries = std::move(entries);
        return;
    }
    // A stable sort keeps equal keys in their given order, so each later value overwrites the
    // earlier one below and the last one stays.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const value_type& a, const value_type& b) { return a.first < b.first; });
    Entries kept;
    kept.reserve(entries.size());
    for (value_type& entry : entries) {
        if (!kept.empty() && kept.back().first == entry.first) {
            kept.back().second = std::move(entry.second);
        } else {
            kept.push_back(std::move(entry));
        }
    }
    _entries = std::move(kept);
}

Dictionary::size_type Dictionary::erase(std::string_view key) {
    auto position = find(key);
    if (position == _entries.end()) {
        return 0;
    }
    _entries.erase(position);
    return 1;
}

// Both sides are sorted with unique keys, so comparing the vectors entry by entry compares
// contents whatever the insertion order.
bool Dictionary::operator==(const Dictionary& other) const { return _entries == other._entries; }

}  // namespace platform
