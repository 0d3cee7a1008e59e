#pragma once

namespace platform {

// The toolkit belongs to the main thread. Called from anywhere else, it stops
// the program with a message naming the operation: such a call is a fault that
// would otherwise corrupt the screens quietly.
class MainThread {
public:
    static void check(const char* operation);
};

}  // namespace platform
