#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URLRequest.h"

namespace platform {

// The pages a web view has shown, for going back and forward: each entry
// keeps its request, and the text of a page made from text.
//
// It keeps the last `capacity` pages, as the phone's web view does: a screen
// that loads its page each time it appears (About) would otherwise add an
// entry per visit for as long as the application runs.
class WebHistory {
public:
    static constexpr int defaultCapacity = 100;

    explicit WebHistory(int capacity = defaultCapacity) : _capacity(capacity < 1 ? 1 : capacity) {}

    struct Entry {
        URLRequest request;
        std::optional<std::string> html;
    };

    bool isEmpty() const { return _index < 0; }
    int index() const { return _index; }  // of the page shown; -1 before any
    bool canGoBack() const { return _index > 0; }
    bool canGoForward() const { return _index >= 0 && _index + 1 < static_cast<int>(_entries.size()); }
    bool holds(int index) const { return index >= 0 && index < static_cast<int>(_entries.size()); }
    const Entry& entry(int index) const { return _entries[static_cast<std::size_t>(index)]; }

    // A back/forward navigation arrived at `index`.
    void moveTo(int index) { _index = index; }
    // The page shown was loaded again: it takes its own entry's place.
    void replaceCurrent(Entry entry);
    // A new page: the entries after the current one go, the page is added
    // last, and the oldest goes when there are more than the capacity.
    void add(Entry entry);

    int count() const { return static_cast<int>(_entries.size()); }

private:
    int _capacity;
    std::vector<Entry> _entries;
    int _index = -1;
};

}  // namespace platform
