#pragma once

#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/URLError.h"

namespace platform {

class URLTransfer;

// Drives any number of transfers together on the calling thread (one libcurl
// multi handle) and ends those that went quiet for longer than their
// request's time-out. Only wakeUp() may be called from another thread.
//
// The limit per host counts by the host each request names, not by the
// address connected to: every deployment host may be mapped onto one
// address, and a host whose answers hang must not hold up the others. A
// transfer over its host's limit waits, outside libcurl, until one of that
// host's transfers ends; its time-out counts from when it is let through.
class URLTransferGroup {
public:
    using Completion = std::function<void(std::optional<URLError>)>;

    struct Limits {
        long connectionsPerHost = 0;  // 0: no limit
        long connections = 0;         // 0: no limit
    };

    URLTransferGroup();
    explicit URLTransferGroup(Limits limits);
    ~URLTransferGroup();
    URLTransferGroup(const URLTransferGroup&) = delete;
    URLTransferGroup& operator=(const URLTransferGroup&) = delete;

    // `transfer` must be prepared. `completion` is called from run() once,
    // unless the transfer is removed first.
    void add(std::shared_ptr<URLTransfer> transfer, Completion completion);
    void remove(const URLTransfer* transfer);
    bool empty() const { return _entries.empty() && _waiting.empty(); }

    // Moves every transfer on and waits up to `maxWaitSeconds` for the
    // sockets; calls the completions of transfers that ended.
    void run(double maxWaitSeconds);
    void wakeUp();

private:
    struct Entry {
        std::shared_ptr<URLTransfer> transfer;
        Completion completion;
    };

    void startNow(Entry entry);
    void startWaitingFor(const std::string& host);
    void ended(const Entry& entry);
    void collectFinished(std::vector<std::pair<Entry, std::optional<URLError>>>& finished);
    void collectTimedOut(std::vector<std::pair<Entry, std::optional<URLError>>>& finished);
    int millisecondsToWait(double maxWaitSeconds) const;

    void* _multi;
    long _connectionsPerHost = 0;
    std::map<void*, Entry> _entries;  // by libcurl handle: the transfers libcurl drives
    std::map<std::string, int> _runningPerHost;
    std::deque<Entry> _waiting;  // over their host's limit, in the order they came
};

}  // namespace platform
