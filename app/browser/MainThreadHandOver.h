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
//
// Work that only looks at the application (the screen's snapshot) may also
// run at any turn of the main run loop, also while an action keeps the loop
// turning until the application is idle: the page then sees the spinners and
// the network activity of an action that waits for a slow answer.
class MainThreadHandOver {
public:
    using Work = std::function<void()>;

    MainThreadHandOver();

    // From any thread but the main one: runs `work` on the main thread and
    // waits for it. False (and nothing ran) when the hand-over has closed.
    bool perform(Work work);

    // As perform, for work that changes nothing: it runs at the main loop's
    // next turn, whatever handed work that turn is part of.
    bool performLooking(Work work);

    // On the main thread: runs the work handed over so far; answers whether
    // there was any.
    bool runHandedWork();

    // Runs no more work: waiting and later callers get false.
    void close();
    bool isClosed() const;

private:
    struct Piece {
        Work work;
        bool claimed = false;
        bool finished = false;
        bool abandoned = false;
    };
    // Shared with the blocks posted to the run loop, which may outlive the hand-over.
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        std::deque<std::shared_ptr<Piece>> waiting;
        bool closed = false;
    };

    static void run(Shared& shared, const std::shared_ptr<Piece>& piece);
    bool handOver(const std::shared_ptr<Piece>& piece, bool looking);

    std::shared_ptr<Shared> _shared;
};
