#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

class Value;

// The entries of a dictionary Value: keys and values side by side in one
// block, sorted by key (byte order, as std::map<std::string> sorts them) and
// found by binary search. Dictionaries here are small (a story has six or
// seven keys, a node at most four) and there are many of them: one block
// instead of one heap node per key makes them quicker to build, copy, walk
// and free.
//
// The interface is the part of std::map's that the application uses. Unlike
// std::map's, iterators and references to entries do not survive an insertion
// or an erasure: copy a value out before adding keys to its dictionary. An
// insertion moves the entries after it, so thousands of keys in random order
// are better collected first and handed over with adopt().
//
// Defined together with Value: include "platform/foundation/Value.h".
class Dictionary {
public:
    using key_type = std::string;
    using mapped_type = Value;
    using value_type = std::pair<std::string, Value>;
    using size_type = std::size_t;
    using Entries = std::vector<value_type>;
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;

    Dictionary() = default;
    // A key given twice keeps its first value, as with std::map.
    Dictionary(std::initializer_list<value_type> entries);
    template <typename Iterator>
    Dictionary(Iterator first, Iterator last) {
        insert(first, last);
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    const_iterator cbegin() const { return _entries.cbegin(); }
    const_iterator cend() const { return _entries.cend(); }

    // These need Value complete: defined inline at the end of Value.h.
    bool empty() const;
    size_type size() const;
    void clear();
    void reserve(size_type count);
    size_type capacity() const;

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }
    bool contains(std::string_view key) const;
    // The first entry whose key is not less than / greater than `key`.
    iterator lower_bound(std::string_view key);
    const_iterator lower_bound(std::string_view key) const;
    iterator upper_bound(std::string_view key);
    const_iterator upper_bound(std::string_view key) const;

    // Throws std::out_of_range for a missing key.
    Value& at(std::string_view key);
    const Value& at(std::string_view key) const;

    // The value under `key`, inserted as none when missing.
    Value& operator[](std::string_view key);
    Value& operator[](const std::string& key) { return (*this)[std::string_view(key)]; }
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    Value& operator[](std::string&& key);

    // Adds the entry unless the key is there; the value is then not made.
    template <typename Key, typename... Arguments>
        requires std::convertible_to<const Key&, std::string_view>
    std::pair<iterator, bool> try_emplace(Key&& key, Arguments&&... arguments) {
        auto [position, found] = locate(key);
        if (found) {
            return {position, false};
        }
        return {insertAt(position, std::forward<Key>(key), std::forward<Arguments>(arguments)...), true};
    }
    template <typename Key, typename... Arguments>
        requires std::convertible_to<const Key&, std::string_view>
    std::pair<iterator, bool> emplace(Key&& key, Arguments&&... arguments) {
        return try_emplace(std::forward<Key>(key), std::forward<Arguments>(arguments)...);
    }
    // Quicker when `hint` is where the key belongs (for keys added in order).
    template <typename Key, typename... Arguments>
        requires std::convertible_to<const Key&, std::string_view>
    iterator emplace_hint(const_iterator hint, Key&& key, Arguments&&... arguments) {
        if (!belongsAt(hint, key)) {
            return try_emplace(std::forward<Key>(key), std::forward<Arguments>(arguments)...).first;
        }
        return insertAt(hint, std::forward<Key>(key), std::forward<Arguments>(arguments)...);
    }
    template <typename Key, typename Mapped>
        requires std::convertible_to<const Key&, std::string_view>
    std::pair<iterator, bool> insert_or_assign(Key&& key, Mapped&& value) {
        auto [position, found] = locate(key);
        if (found) {
            assign(position, std::forward<Mapped>(value));
            return {position, false};
        }
        return {insertAt(position, std::forward<Key>(key), std::forward<Mapped>(value)), true};
    }

    std::pair<iterator, bool> insert(value_type&& entry);
    std::pair<iterator, bool> insert(const value_type& entry);
    template <typename Iterator>
    void insert(Iterator first, Iterator last) {
        for (; first != last; ++first) {
            insert(*first);
        }
    }
    void insert(std::initializer_list<value_type> entries);

    // Replaces the entries with these, given in any order; of entries with
    // the same key the last one stays. One sort instead of an insertion each.
    void adopt(Entries&& entries);

    size_type erase(std::string_view key);
    iterator erase(const_iterator position);
    iterator erase(const_iterator first, const_iterator last);

    void swap(Dictionary& other) noexcept;

    bool operator==(const Dictionary& other) const;

private:
    // Where `key` is or belongs, and whether it is there.
    std::pair<iterator, bool> locate(std::string_view key);
    bool belongsAt(const_iterator position, std::string_view key) const;
    // The key and the value are made in their place.
    template <typename Key, typename... Arguments>
    iterator insertAt(const_iterator position, Key&& key, Arguments&&... arguments) {
        position = makeRoomAt(position);
        if (isEnd(position)) {
            // Keys added in order: no entry moves.
            _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)),
                                  std::forward_as_tuple(std::forward<Arguments>(arguments)...));
            return lastEntry();
        }
        return _entries.emplace(position, std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)),
                                std::forward_as_tuple(std::forward<Arguments>(arguments)...));
    }
    bool isEnd(const_iterator position) const;
    iterator lastEntry();
    // Grows the block when it is full; where `position` is then.
    const_iterator makeRoomAt(const_iterator position);
    void assign(iterator position, Value&& value);
    void assign(iterator position, const Value& value);

    Entries _entries;
};

}  // namespace platform
