#pragma once

// SIGINT and SIGTERM while the simulator runs: the first asks the main loop
// to end in order (it looks between turns); a second, when the application
// is still busy with something long, ends the program at once with status
// 128 + the signal. The signals' handling before is restored on destruction.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    bool isRequested() const;
};
