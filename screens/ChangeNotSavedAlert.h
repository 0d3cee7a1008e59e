#pragma once

#include <memory>

namespace platform {
class AlertView;
}

// Tells the reader that a change they made (the tab order, a favourite, a
// push choice) could not be written to the phone's storage (a home that is
// read-only or full), so it will not be there at the next start. One alert
// at a time: a second failure while it is up adds none.
class ChangeNotSavedAlert {
public:
    static constexpr const char* title = "Not saved";
    static constexpr const char* message = "The change could not be saved: the phone's storage cannot be written.";
    static constexpr const char* button = "OK";

    static void show();
    // The alert on screen, if any.
    static std::shared_ptr<platform::AlertView> shown();
};
