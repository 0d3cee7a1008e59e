#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/URLError.h"

namespace platform {

class URLTransfer;

// Drives any number of transfers together on the calling thread (one libcurl
// multi handle) and ends those that went quiet for longer than their
// request's time-out. Only wakeUp() may be called from another thread.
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
    bool empty() const { return _entries.empty(); }

    // Moves every transfer on and waits up to `maxWaitSeconds` for the
    // sockets; calls the completions of transfers that ended.
    void run(double maxWaitSeconds);
    void wakeUp();

private:
    struct Entry {
        std::shared_ptr<URLTransfer> transfer;
        Completion completion;
    };

    void collectFinished(std::vector<std::pair<Entry, std::optional<URLError>>>& finished);
    void collectTimedOut(std::vector<std::pair<Entry, std::optional<URLError>>>& finished);
    int millisecondsToWait(double maxWaitSeconds) const;

    void* _multi;
    std::map<void*, Entry> _entries;  // by libcurl handle
};

}  // namespace platform
