/*
 * Keeps one page flicker per screen, presents it modally over that screen with the black
 * translucent status bar, and dismisses it with the default bar restored. present rebuilds the
 * flicker only when the clips' identity strings differ from those it was built with, so repeated
 * turns reuse it. Page changes reach the caller through a small forwarder held as the flicker's
 * delegate, whose callback present replaces on every call.
 */
#include "Classes/clips/LandscapePageFlicker.h"

#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/PageFlickerViewControllerDelegate.h"
#include "Classes/clips/VideoScreenSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

using namespace platform;

class LandscapePageFlicker::PageChangedForwarder : public PageFlickerViewControllerDelegate {
public:
    void setPageChanged(PageChanged pageChanged) { _pageChanged = std::move(pageChanged); }
    // A page change that arrives with no callback set is ignored.
    void pageChanged(int page) override {
        if (_pageChanged) {
            _pageChanged(page);
        }
    }

private:
    PageChanged _pageChanged;
};

LandscapePageFlicker::LandscapePageFlicker() : _delegate(std::make_shared<PageChangedForwarder>()) {}

LandscapePageFlicker::~LandscapePageFlicker() = default;

// Turning upright takes the flicker away even from a screen the reader has
// left behind another tab meanwhile: nothing covers the tab bar for good.
void LandscapePageFlicker::followTurn(const ViewController& screen, std::function<void()> update) {
    // Posting to the main run loop runs update after the current turn rather than inside it.
    if (VideoScreenSupport::answersOrientationChanges(screen) || !isLyingDown()) {
        RunLoop::main().post(std::move(update));
    }
}

bool LandscapePageFlicker::isLyingDown() {
    return Device::currentDevice()->orientation() == DeviceOrientation::LandscapeLeft;
}

std::vector<std::string> LandscapePageFlicker::identify(const std::vector<std::shared_ptr<Video>>& videos) {
    std::vector<std::string> clips;
    for (const auto& video : videos) {
        // Each clip is identified by programme id, title and picture address joined by newlines; a
        // null entry gives an empty string but still counts, so adding, removing or moving clips
        // changes the identity.
        clips.push_back(video ? video->progId + "\n" + video->title + "\n" + video->imageURLString : "");
    }
    return clips;
}

void LandscapePageFlicker::make(const std::vector<std::shared_ptr<Video>>& videos) {
    double width = Screen::mainScreen()->bounds().height();  // the long side, lying down
    _flicker = std::make_shared<PageFlickerViewController>(Rect(0, 0, width, height));
    std::vector<Video> items;
    for (const auto& video : videos) {
        // Null entries are left out of the flicker's items, while identify still counts them.
        if (video) {
            items.push_back(*video);
        }
    }
    _flicker->setItems(std::move(items));
    _flicker->setFullscreen(true);
    _flicker->setDelegate(_delegate);
    _shownClips = identify(videos);
}

bool LandscapePageFlicker::isShownOver(const ViewController& screen) const {
    return _flicker && screen.presentedViewController() == _flicker;
}

void LandscapePageFlicker::present(ViewController& screen, const std::vector<std::shared_ptr<Video>>& videos,
                                   bool animated, PageChanged pageChanged) {
    // The callback is replaced even when the checks below return without presenting.
    _delegate->setPageChanged(std::move(pageChanged));
    if (videos.empty() || screen.presentedViewController()) {
        return;  // nothing to show, already shown, or the screen shows something else
    }
    if (!_flicker || identify(videos) != _shownClips) {
        make(videos);
    }
    screen.presentModalViewController(_flicker, animated);
    Application::sharedApplication()->setStatusBarStyle(StatusBarStyle::BlackTranslucent);
}

void LandscapePageFlicker::dismiss(ViewController& screen) {
    if (isShownOver(screen)) {
        screen.dismissModalViewControllerAnimated(false);
        Application::sharedApplication()->setStatusBarStyle(StatusBarStyle::Default);
    }
}
