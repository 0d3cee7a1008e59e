#pragma once

#include <memory>
#include <string>

#include "Classes/shared/StreamReceiver.h"

// Turns a programme id into the address of its stream by asking the
// broadcaster's resolver service (the deployment's "streamResolver" host):
//
//   GET http://resolver.vela.test/resolve?progId=82018
//   → <stream progId="82018">http://stream.vela.test/live/vela-nyheter.m3u8</stream>
//
// Name the receiver first, then ask; the receiver named when asking hears the
// answer later, on the main thread, through playStreamURL: the address, or the
// empty text when the service has no stream for the id, cannot be reached, or
// answers something unusable. The receiver is not owned: one that has gone
// by then hears nothing. Any number of requests may be under way.
//
// Main thread only.
class VelaStreamResolver {
public:
    static std::shared_ptr<VelaStreamResolver> sharedResolver();

    void setReceiver(std::weak_ptr<StreamReceiver> receiver) { _receiver = std::move(receiver); }
    std::weak_ptr<StreamReceiver> receiver() const { return _receiver; }

    void resolveStreamForProgId(int progId);

    static constexpr int liveProgId = 82018;
    static constexpr const char* resolvePath = "/resolve";
    static constexpr double timeoutInterval = 15;

    static std::string serviceHost();  // the package's "streamResolver" host

private:
    std::weak_ptr<StreamReceiver> _receiver;
};
