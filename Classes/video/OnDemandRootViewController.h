#pragma once

#include <memory>
#include <string>

#include "Classes/shell/ScreenCallRecord.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Object;
}

// The Programs tab's root: the latest broadcasts and the programme
// categories. So far it keeps its tab dictionary and its delegate, and
// records the programmes asked of it (a push notification naming one).
class OnDemandRootViewController : public platform::ViewController {
public:
    explicit OnDemandRootViewController(const platform::Value& moduleDefines);

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    std::weak_ptr<platform::Object> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { _delegate = std::move(delegate); }

    // The programme id as decimal text.
    void playProgId(const std::string& progId);

    const ScreenCallRecord& calls() const { return _calls; }

    void viewDidLoad() override;

private:
    platform::Value _moduleDefines;
    std::weak_ptr<platform::Object> _delegate;
    ScreenCallRecord _calls;
};
