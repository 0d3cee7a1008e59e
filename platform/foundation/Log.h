#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The application's log: one plain line per call, to standard error unless a
// test captures the lines. The texts are part of the application's behaviour.
class Log {
public:
    static void line(const std::string& text);

    using Sink = std::function<void(const std::string&)>;
    static void setSink(Sink sink);  // an empty sink restores standard error
};

// Captures every log line while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;  // a line equal to `text`
    int count(const std::string& text) const;
    void clear();

private:
    struct State;
    State* _state;
};

}  // namespace platform
