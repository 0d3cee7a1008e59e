#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace platform {
class ActivityIndicatorView;
class Label;
class View;
}  // namespace platform

// The framework's base screen: a loading box, page-view tracking with a
// prefix, and tasks (operations of the screen run by their member pointer).
// It keeps a copy of the GXDefines dictionary taken when it is created; its
// parent screen is not owned.
class GXUIViewController : public platform::ViewController {
public:
    GXUIViewController();  // not a root
    explicit GXUIViewController(bool isRoot);
    explicit GXUIViewController(std::weak_ptr<platform::ViewController> parent, bool isRoot = false);

    std::shared_ptr<platform::ViewController> parent() const { return _parent.lock(); }
    void setParent(std::weak_ptr<platform::ViewController> parent) { _parent = std::move(parent); }
    bool isRoot() const { return _isRoot; }
    void setIsRoot(bool isRoot) { _isRoot = isRoot; }
    const platform::Value& defines() const { return _defines; }
    const std::string& pagetrackingPrefix() const { return _pagetrackingPrefix; }
    void setPagetrackingPrefix(std::string prefix) { _pagetrackingPrefix = std::move(prefix); }

    // Tasks: the screen's own operation, run now with no, one or two objects
    // (the objects not given are none). The operation must be one of this
    // screen's class or of a base of it; another class's does nothing.
    template <class Screen>
    void setTask(void (Screen::*task)()) {
        if (auto* screen = dynamic_cast<Screen*>(this)) {
            (screen->*task)();
        }
    }
    template <class Screen>
    void setTask(void (Screen::*task)(const platform::Value&), const platform::Value& object = {}) {
        if (auto* screen = dynamic_cast<Screen*>(this)) {
            (screen->*task)(object);
        }
    }
    template <class Screen>
    void setTask(void (Screen::*task)(const platform::Value&, const platform::Value&),
                 const platform::Value& first = {}, const platform::Value& second = {}) {
        if (auto* screen = dynamic_cast<Screen*>(this)) {
            (screen->*task)(first, second);
        }
    }

    // The loading box (a dark rounded square with a white spinner and
    // "Loading...") centred in the content area of the defines' "frame", and
    // the network activity indicator. Showing twice shows one box.
    void showLoadingIndicators();
    void hideLoadingIndicators();
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return _spinner; }
    const std::shared_ptr<platform::Label>& loadingLabel() const { return _loadingLabel; }
    const std::shared_ptr<platform::View>& loadingIndicatorBackground() const { return _loadingIndicatorBackground; }

    // Sends the page view pagetrackingPrefix + `page` percent-escaped; a page
    // view the tracker refuses is logged ("Feil: …").
    void trackPageviewWithString(const std::string& page);

    static constexpr double loadingBoxSide = 120;

private:
    platform::Value _defines;
    std::weak_ptr<platform::ViewController> _parent;
    bool _isRoot = false;
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    std::shared_ptr<platform::Label> _loadingLabel;
    std::shared_ptr<platform::View> _loadingIndicatorBackground;
    std::string _pagetrackingPrefix;
};
