#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Object;
}

// The Video tab's root: headline clips and video categories. So far it keeps
// its tab dictionary and its delegate and shows the module's title.
class VideoRootViewController : public platform::ViewController {
public:
    explicit VideoRootViewController(const platform::Value& moduleDefines);

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    std::weak_ptr<platform::Object> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { _delegate = std::move(delegate); }

private:
    platform::Value _moduleDefines;
    std::weak_ptr<platform::Object> _delegate;
};
