#pragma once

#include <set>
#include <string>
#include <vector>

// The stored documents the screens alive now show, by their names in the
// content cache. The clean-up of old documents, which runs on a list's queue,
// leaves these alone: a screen on the stack can always be read again from
// its stored copy, however old.
//
// A screen holds its names for as long as it lives (a `Hold` as one of its
// fields); two screens may hold the same name.
class ShownDocuments {
public:
    class Hold {
    public:
        Hold() = default;
        explicit Hold(std::vector<std::string> names);
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        void release();

        std::vector<std::string> _names;
    };

    // The names held now, from any thread.
    static std::set<std::string> names();
};
