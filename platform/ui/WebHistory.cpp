/*
 * Browsing history: add drops forward entries and trims the oldest beyond capacity, and
 * replaceCurrent overwrites the current entry, or adds one when there is none.
 */
#include "platform/ui/WebHistory.h"

namespace platform {

void WebHistory::replaceCurrent(Entry entry) {
    if (_index < 0) {
        add(std::move(entry));
        return;
    }
    _entries[static_cast<std::size_t>(_index)] = std::move(entry);
}

void WebHistory::add(Entry entry) {
    // Adding D at index 1 of [A,B,C] gives [A,B,D].
    _entries.resize(static_cast<std::size_t>(_index + 1));
    _entries.push_back(std::move(entry));
    if (static_cast<int>(_entries.size()) > _capacity) {
        _entries.erase(_entries.begin(), _entries.end() - _capacity);
    }
    _index = static_cast<int>(_entries.size()) - 1;
}

}  // namespace platform
