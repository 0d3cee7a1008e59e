#include "app/browser/MainThreadHandOver.h"

#include "platform/foundation/RunLoop.h"

MainThreadHandOver::MainThreadHandOver() : _shared(std::make_shared<Shared>()) {}

bool MainThreadHandOver::perform(Work work) {
    auto piece = std::make_shared<Piece>();
    piece->work = std::move(work);
    return handOver(piece, false);
}

bool MainThreadHandOver::performLooking(Work work) {
    auto piece = std::make_shared<Piece>();
    piece->work = std::move(work);
    return handOver(piece, true);
}

bool MainThreadHandOver::handOver(const std::shared_ptr<Piece>& piece, bool looking) {
    std::unique_lock lock(_shared->mutex);
    if (_shared->closed) {
        return false;
    }
    _shared->waiting.push_back(piece);
    lock.unlock();
    // Wakes the main loop if it is waiting for something to do; a piece that
    // only looks runs in that turn, wherever the loop is turned from.
    if (looking) {
        platform::RunLoop::main().post([shared = _shared, piece] { run(*shared, piece); });
    } else {
        platform::RunLoop::main().post([] {});
    }
    lock.lock();
    _shared->finished.wait(lock, [&] { return piece->finished || piece->abandoned; });
    return piece->finished;
}

// Runs the piece unless it ran already, or was abandoned when the hand-over closed.
void MainThreadHandOver::run(Shared& shared, const std::shared_ptr<Piece>& piece) {
    {
        std::lock_guard lock(shared.mutex);
        if (piece->claimed || piece->abandoned) {
            return;
        }
        piece->claimed = true;
        std::erase(shared.waiting, piece);
    }
    try {
        piece->work();
    } catch (...) {
        // The work reports its own failures; one that escapes still ends the wait.
    }
    std::lock_guard lock(shared.mutex);
    piece->finished = true;
    shared.finished.notify_all();
}

bool MainThreadHandOver::runHandedWork() {
    bool ranAny = false;
    while (true) {
        std::shared_ptr<Piece> piece;
        {
            std::lock_guard lock(_shared->mutex);
            if (_shared->waiting.empty()) {
                return ranAny;
            }
            piece = _shared->waiting.front();
        }
        run(*_shared, piece);
        ranAny = true;
    }
}

void MainThreadHandOver::close() {
    std::lock_guard lock(_shared->mutex);
    _shared->closed = true;
    for (const auto& piece : _shared->waiting) {
        piece->abandoned = true;
    }
    _shared->waiting.clear();
    _shared->finished.notify_all();
}

bool MainThreadHandOver::isClosed() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->closed;
}
