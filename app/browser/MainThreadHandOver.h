#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Hands work from the web server's threads to the main thread, which alone
// touches the application's screens. A server thread waits until its work has
// run; the main thread runs handed work between turns of its run loop, one
// piece at a time and never inside another.
class MainThreadHandOver {
public:
    using Work = std::function<void()>;

    // From any thread but the main one: runs `work` on the main thread and
    // waits for it. False (and nothing ran) when the hand-over has closed.
    bool perform(Work work);

    // On the main thread: runs the work handed over so far; answers whether
    // there was any.
    bool runHandedWork();

    // Runs no more work: waiting and later callers get false.
    void close();
    bool isClosed() const;

private:
    struct Piece {
        Work work;
        bool finished = false;
        bool abandoned = false;
    };

    mutable std::mutex _mutex;
    std::condition_variable _finished;
    std::deque<std::shared_ptr<Piece>> _waiting;
    bool _closed = false;
};
