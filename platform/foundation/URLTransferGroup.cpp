/*
 * Runs prepared URLTransfers on one libcurl multi handle and keeps the per-host cap outside
 * libcurl. add either starts a transfer, counting it in _runningPerHost, or queues it in _waiting.
 * A running transfer that finishes, times out or is removed goes through ended, which lowers its
 * host's count and lets the next waiting transfer of that host in. run drives libcurl, collects
 * finished and timed-out transfers, then calls their completions. It polls the sockets only when
 * nothing finished, and never past the nearest idle deadline.
 */
#include "platform/foundation/URLTransferGroup.h"

#include "platform/foundation/Libcurl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/foundation/URLTransfer.h"

namespace platform {

URLTransferGroup::URLTransferGroup() : URLTransferGroup(Limits{0, 0}) {}

URLTransferGroup::URLTransferGroup(Limits limits)
    : _multi(Libcurl::get().multi_init()), _connectionsPerHost(limits.connectionsPerHost) {
    if (limits.connections > 0) {
        // The total cap bounds both the open connections and the pool of idle ones kept for reuse.
        Libcurl::get().multi_setopt(_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, limits.connections);
        Libcurl::get().multi_setopt(_multi, CURLMOPT_MAXCONNECTS, limits.connections);
    }
}

URLTransferGroup::~URLTransferGroup() {
    for (auto& [handle, entry] : _entries) {
        Libcurl::get().multi_remove_handle(_multi, handle);
    }
    _entries.clear();
    Libcurl::get().multi_cleanup(_multi);
}

// A null transfer, one without a handle (not prepared) and one already running or waiting are
// ignored, and their completion is never called.
void URLTransferGroup::add(std::shared_ptr<URLTransfer> transfer, Completion completion) {
    void* handle = transfer ? transfer->handle() : nullptr;
    bool known = std::any_of(_waiting.begin(), _waiting.end(),
                             [&](const Entry& entry) { return entry.transfer == transfer; });
    if (!handle || _entries.count(handle) || known) {
        return;
    }
    Entry entry{std::move(transfer), std::move(completion)};
    // operator[] starts a host's count at 0 the first time that host is seen.
    if (_connectionsPerHost > 0 && _runningPerHost[entry.transfer->host()] >= _connectionsPerHost) {
        _waiting.push_back(std::move(entry));
        return;
    }
    startNow(std::move(entry));
}

void URLTransferGroup::startNow(Entry entry) {
    void* handle = entry.transfer->handle();
    ++_runningPerHost[entry.transfer->host()];
    // Time spent waiting in _waiting does not count toward the time-out.
    entry.transfer->restartIdleClock();
    Libcurl::get().multi_add_handle(_multi, handle);
    // Keyed by the easy handle, because that is what libcurl's done messages name.
    _entries.emplace(handle, std::move(entry));
}

// A transfer of `host` ended: the first one waiting for that host goes.
void URLTransferGroup::startWaitingFor(const std::string& host) {
    auto next = std::find_if(_waiting.begin(), _waiting.end(),
                             [&](const Entry& entry) { return entry.transfer->host() == host; });
    if (next == _waiting.end()) {
        return;
    }
    // Moved out before the erase destroys it; the first waiting entry of the host goes first.
    Entry entry = std::move(*next);
    _waiting.erase(next);
    startNow(std::move(entry));
}

void URLTransferGroup::ended(const Entry& entry) {
    const std::string& host = entry.transfer->host();
    auto running = _runningPerHost.find(host);
    // A count that reaches zero is erased, so hosts no longer in use leave the map.
    if (running != _runningPerHost.end() && --running->second <= 0) {
        _runningPerHost.erase(running);
    }
    startWaitingFor(host);
}

// A waiting transfer is dropped without ended, since it was never counted. A running one is taken
// out of libcurl and frees its host's slot. Neither gets its completion called.
void URLTransferGroup::remove(const URLTransfer* transfer) {
    auto waiting = std::find_if(_waiting.begin(), _waiting.end(),
                                [&](const Entry& entry) { return entry.transfer.get() == transfer; });
    if (waiting != _waiting.end()) {
        _waiting.erase(waiting);
        return;
    }
    auto found = std::find_if(_entries.begin(), _entries.end(),
                              [&](const auto& entry) { return entry.second.transfer.get() == transfer; });
    if (found != _entries.end()) {
        Entry entry = std::move(found->second);
        Libcurl::get().multi_remove_handle(_multi, found->first);
        _entries.erase(found);
        ended(entry);
    }
}

void URLTransferGroup::wakeUp() { Libcurl::get().multi_wakeup(_multi); }

void URLTransferGroup::run(double maxWaitSeconds) {
    int running = 0;
    Libcurl::get().multi_perform(_multi, &running);
    std::vector<std::pair<Entry, std::optional<URLError>>> finished;
    collectFinished(finished);
    collectTimedOut(finished);
    // Completions may add or remove transfers, so they run after the bookkeeping.
    for (auto& [entry, error] : finished) {
        if (entry.completion) {
            entry.completion(error);
        }
    }
    if (finished.empty()) {
        // Skipped when something finished, so transfers that completions added are driven on the
        // next call without waiting; wakeUp from another thread cuts the poll short.
        Libcurl::get().multi_poll(_multi, nullptr, 0, millisecondsToWait(maxWaitSeconds), nullptr);
    }
}

void URLTransferGroup::collectFinished(std::vector<std::pair<Entry, std::optional<URLError>>>& finished) {
    int left = 0;
    while (CURLMsg* message = Libcurl::get().multi_info_read(_multi, &left)) {
        // Only done messages matter, and a handle no longer in _entries was already removed.
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto found = _entries.find(message->easy_handle);
        if (found == _entries.end()) {
            continue;
        }
        CURLcode result = message->data.result;  // read before the handle is removed
        Entry entry = std::move(found->second);
        Libcurl::get().multi_remove_handle(_multi, found->first);
        _entries.erase(found);
        finished.emplace_back(entry, entry.transfer->errorForResult(result));
        ended(finished.back().first);
    }
}

void URLTransferGroup::collectTimedOut(std::vector<std::pair<Entry, std::optional<URLError>>>& finished) {
    auto now = URLTransfer::Clock::now();
    std::size_t before = finished.size();
    // One `now` is used for the whole walk, and a transfer that timed out is taken out of libcurl
    // whatever it was doing.
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->second.transfer->hasTimedOut(now)) {
            ++it;
            continue;
        }
        Entry entry = std::move(it->second);
        Libcurl::get().multi_remove_handle(_multi, it->first);
        it = _entries.erase(it);
        finished.emplace_back(entry, entry.transfer->error(URLError::TimedOut));
    }
    // Waiting transfers are let in once the walk over the running ones is over.
    for (std::size_t index = before; index < finished.size(); ++index) {
        ended(finished[index].first);
    }
}

// Waits for the smaller of maxWaitSeconds and the time to the nearest deadline. With 5 s allowed
// and a deadline 0.2004 s away, ceil(200.4) = 201, plus 1 gives 202 ms. A deadline already passed,
// or a negative maximum, gives 0, so the poll returns at once.
int URLTransferGroup::millisecondsToWait(double maxWaitSeconds) const {
    auto now = URLTransfer::Clock::now();
    auto wait = std::chrono::duration<double>(std::max(0.0, maxWaitSeconds));
    for (const auto& [handle, entry] : _entries) {
        wait = std::min<std::chrono::duration<double>>(wait, entry.transfer->idleDeadline() - now);
    }
    if (wait.count() <= 0) {
        return 0;
    }
    // One millisecond past the deadline, so that the next turn sees it passed.
    return static_cast<int>(std::ceil(wait.count() * 1000)) + 1;
}

}  // namespace platform
