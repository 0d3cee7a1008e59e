#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Label;
class View;
}  // namespace platform

// The requests a screen received from outside (the application delegate, a
// notification), kept in order, the latest one shown in a label of the
// screen's view. Screens whose own working is still to be written keep one,
// so that what reached them can be checked and seen.
class ScreenCallRecord {
public:
    ScreenCallRecord();
    ~ScreenCallRecord();

    void record(const std::string& call);
    const std::vector<std::string>& calls() const { return _calls; }
    std::string lastCall() const { return _calls.empty() ? std::string() : _calls.back(); }
    void clear() { _calls.clear(); }

    // Shows the latest call at the top of `view` from now on.
    void showIn(const std::shared_ptr<platform::View>& view);

private:
    void update();

    std::vector<std::string> _calls;
    std::shared_ptr<platform::Label> _label;
};
