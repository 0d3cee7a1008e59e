#pragma once

#include <string>

// Whoever asked the stream resolver for a programme: it hears the stream's
// address (empty when there is none) and the programme id it asked for, on
// the main thread.
class StreamReceiver {
public:
    virtual ~StreamReceiver() = default;

    virtual void playStreamURL(const std::string& streamURL, int progId) = 0;
};
