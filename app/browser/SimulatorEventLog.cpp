/*
 * Keeps a numbered log of events that holds at most `_capacity` of them. record cuts each detail
 * to `longestDetail` bytes, gives it the next number and drops the oldest past capacity. since
 * returns the kept events numbered above a given one.
 */
#include "app/browser/SimulatorEventLog.h"

namespace {

// Cut at `length` bytes, backing off to the start of a UTF-8 character.
std::string cut(const std::string& text, std::size_t length) {
    if (text.size() <= length) {
        return text;
    }
    // Backs off over UTF-8 continuation bytes (10xxxxxx), so a character split by the cut is
    // dropped whole and the ellipsis follows whole characters.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return text.substr(0, length) + "…";
}

}  // namespace

void SimulatorEventLog::record(const std::string& kind, const std::string& detail) {
    // With a capacity of zero nothing is kept and the numbering does not advance.
    if (_capacity == 0) {
        return;
    }
    _events.push_back({++_lastNumber, kind, cut(detail, longestDetail)});
    while (_events.size() > _capacity) {
        _events.pop_front();
    }
}

std::deque<SimulatorEventLog::Event> SimulatorEventLog::since(long after) const {
    std::deque<Event> later;
    for (const Event& event : _events) {
        if (event.number > after) {
            later.push_back(event);
        }
    }
    return later;
}
