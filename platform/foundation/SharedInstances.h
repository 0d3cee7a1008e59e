#pragma once

#include <functional>
#include <string>

namespace platform {

// The process-wide instances (the application, the screen, the device, shared
// screens, settings such as the language) put back the way they were made,
// all at once: tests start and end with it. Each shared instance registers its
// own reset where it is made, so nobody keeps a list of them by hand.
class SharedInstances {
public:
    // Earlier stages are reset first: what is shown goes before what shows it.
    enum class Stage {
        shown,        // alerts, the first responder
        application,  // the application and its windows
        hardware,     // screen, device, location, mail and tweet capabilities
        shared,       // the application's own shared screens and services
        settings,     // language, time zone, random source
    };

    // Registering the same name again replaces its reset. Answers true, so a
    // registration can initialise a constant.
    static bool registerReset(const std::string& name, Stage stage, std::function<void()> reset);

    // Runs every registered reset, stage by stage, by name within a stage.
    // Main thread only.
    static void resetAll();
};

}  // namespace platform
