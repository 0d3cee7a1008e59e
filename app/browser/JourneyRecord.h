#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The journey commands that do again what the person at the page did by hand
// since launch, one a line, for a bug report. What no journey command does (a
// drag that scrolls, the network switched off) is kept as a comment line, so
// the journey still says it happened. At most `longest` lines are kept: past
// that the oldest give way, and the journey says so in its first line.
class JourneyRecord {
public:
    static constexpr std::size_t defaultLongest = 2000;

    explicit JourneyRecord(std::size_t longest = defaultLongest) : _longest(longest) {}

    // A command as a journey writes it ("row 0 3"); one that a journey line
    // cannot hold (a line break or a ";" in it) is kept as a comment.
    void command(const std::string& name, const std::string& argument);
    void comment(const std::string& text);
    void clear();

    // The journey, one line each, ending with a line break (empty when nothing was done).
    std::string text() const;

private:
    void add(std::string line);

    std::size_t _longest;
    std::vector<std::string> _lines;
    std::size_t _leftOut = 0;
};
