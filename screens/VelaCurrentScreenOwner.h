#pragma once

#include <memory>

namespace platform {
class ViewController;
}

// What a screen may ask of the application's delegate about what is shown:
// the screen on top, so that a page presented over it (the page flicker) can
// be dismissed from it without knowing the delegate.
class VelaCurrentScreenOwner {
public:
    virtual ~VelaCurrentScreenOwner() = default;

    virtual std::shared_ptr<platform::ViewController> currentViewController() const = 0;
};
