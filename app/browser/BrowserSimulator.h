#pragma once

#include "app/src/MorvikProgram.h"

// `vela-morvik --browser`: the phone in a web page. Serves the simulator on
// the settings' address and port, prints where to open it, then keeps the
// application running on the main thread, doing what the page asks between
// turns of the run loop, until the program is interrupted (SIGINT, SIGTERM).
class BrowserSimulator {
public:
    static int run(MorvikProgram::FrontEndContext& context);
};
