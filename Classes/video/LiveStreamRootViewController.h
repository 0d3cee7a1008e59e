#pragma once

#include <string>

#include "Classes/shell/ScreenCallRecord.h"
#include "platform/ui/ViewController.h"

// The Live tab's root, which plays the live news channel. So far it keeps the
// channel's stream address once the resolver has answered, and records when
// it is asked to start.
class LiveStreamRootViewController : public platform::ViewController {
public:
    LiveStreamRootViewController() = default;

    const std::string& streamUrl() const { return _streamUrl; }
    void setStreamUrl(const std::string& streamUrl);
    void startLive();

    const ScreenCallRecord& calls() const { return _calls; }

    void viewDidLoad() override;

private:
    std::string _streamUrl;
    ScreenCallRecord _calls;
};
