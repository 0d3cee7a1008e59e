#pragma once

#include <cstddef>
#include <deque>
#include <string>

// The latest things the phone did beyond its screen (addresses opened, mails
// and tips sent, page views, alerts), numbered from 1 since the program
// started, for the page's event log. It keeps the last `capacity` events;
// a detail longer than `longestDetail` bytes is cut there.
class SimulatorEventLog {
public:
    struct Event {
        long number = 0;
        std::string kind;
        std::string detail;
    };

    static constexpr std::size_t defaultCapacity = 200;
    static constexpr std::size_t longestDetail = 500;

    explicit SimulatorEventLog(std::size_t capacity = defaultCapacity) : _capacity(capacity) {}

    void record(const std::string& kind, const std::string& detail);
    // Events kept, oldest first, with a number above `after`.
    std::deque<Event> since(long after) const;
    long lastNumber() const { return _lastNumber; }

private:
    std::size_t _capacity;
    std::deque<Event> _events;
    long _lastNumber = 0;
};
