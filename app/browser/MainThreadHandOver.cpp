#include "app/browser/MainThreadHandOver.h"

#include "platform/foundation/RunLoop.h"

bool MainThreadHandOver::perform(Work work) {
    auto piece = std::make_shared<Piece>();
    piece->work = std::move(work);
    std::unique_lock lock(_mutex);
    if (_closed) {
        return false;
    }
    _waiting.push_back(piece);
    lock.unlock();
    // Wakes the main loop if it is waiting for something to do.
    platform::RunLoop::main().post([] {});
    lock.lock();
    _finished.wait(lock, [&] { return piece->finished || piece->abandoned; });
    return piece->finished;
}

bool MainThreadHandOver::runHandedWork() {
    bool ranAny = false;
    while (true) {
        std::unique_lock lock(_mutex);
        if (_waiting.empty()) {
            return ranAny;
        }
        auto piece = _waiting.front();
        _waiting.pop_front();
        lock.unlock();
        try {
            piece->work();
        } catch (...) {
            // The work reports its own failures; one that escapes still ends the wait.
        }
        ranAny = true;
        lock.lock();
        piece->finished = true;
        _finished.notify_all();
    }
}

void MainThreadHandOver::close() {
    std::lock_guard lock(_mutex);
    _closed = true;
    for (const auto& piece : _waiting) {
        piece->abandoned = true;
    }
    _waiting.clear();
    _finished.notify_all();
}

bool MainThreadHandOver::isClosed() const {
    std::lock_guard lock(_mutex);
    return _closed;
}
