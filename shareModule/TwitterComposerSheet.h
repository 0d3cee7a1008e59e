#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/TargetAction.h"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

class TwitterComposerViewController;

// The application's Twitter composer as the sharer shows it: in a navigation
// stack of its own with a tinted bar, presented modally by the sharing
// screen, which is not owned.
class TwitterComposerSheet {
public:
    struct Buttons {
        platform::TargetAction send, cancel, logOut;
    };

    void open(const std::shared_ptr<platform::ViewController>& presenter, const std::string& text,
              const std::string& shortURL, const std::string& userName, const platform::Color& barTint, Buttons buttons,
              bool animated);
    // Closes it when it is still what the presenter shows.
    void close(bool animated);
    // While the status is sent: shown again, at once, with the posting toolbar.
    void showPosting();
    void reset();

    const std::shared_ptr<TwitterComposerViewController>& composer() const { return _composer; }

private:
    std::shared_ptr<TwitterComposerViewController> _composer;
    std::shared_ptr<platform::NavigationController> _navigation;
    std::weak_ptr<platform::ViewController> _presentedFrom;
};
