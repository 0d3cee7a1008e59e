#pragma once

#include <functional>
#include <string>

namespace platform {

// What the phone does for the application beyond its screen — an address
// opened in another application, a mail or a tip sent, a page view tracked,
// an alert shown — told to whoever listens (the simulator's event log).
// Nothing listens unless a listener is set. Main thread only.
class EventRecorder {
public:
    // `kind` is one word ("opened", "mail", "tip", "page view", "alert"); `detail` says which.
    using Listener = std::function<void(const std::string& kind, const std::string& detail)>;

    static void setListener(Listener listener);  // an empty one stops listening
    static void record(const std::string& kind, const std::string& detail);
};

}  // namespace platform
