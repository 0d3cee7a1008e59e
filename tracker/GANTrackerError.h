#pragma once

#include <string>

// Why the tracker did not take a page view or an event. description() is the
// error's text as a log line shows it ("Feil: %@").
class GANTrackerError {
public:
    enum Code {
        None = 0,
        NotStarted = 1,    // no startTrackerWithAccountID yet, or stopped since
        InvalidInput = 2,  // an empty path or category
        StoreFailed = 3,   // the hit could not be stored
        StoreFull = 4,     // too many hits are waiting to be sent
    };

    static constexpr const char* errorDomain = "GANTrackerError";

    GANTrackerError() = default;
    GANTrackerError(Code code, std::string localizedDescription);

    int code() const { return _code; }
    std::string domain() const { return errorDomain; }
    const std::string& localizedDescription() const { return _localizedDescription; }
    // Error Domain=GANTrackerError Code=1 "The tracker has not been started."
    std::string description() const;

    bool operator==(const GANTrackerError&) const = default;

private:
    Code _code = None;
    std::string _localizedDescription;
};
