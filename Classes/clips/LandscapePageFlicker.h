#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/feeds/Video.h"

namespace platform {
class ViewController;
}
class PageFlickerViewController;
class PageFlickerViewControllerDelegate;

// The full-screen page flicker a video screen presents over itself while the
// phone lies on its side (home button on the right), with the black
// translucent status bar, and takes away when the phone turns back. The
// flicker is made once and kept; it is made again only when the clips it
// would show have changed (after a refresh). A screen without clips shows
// nothing.
class LandscapePageFlicker {
public:
    using PageChanged = std::function<void(int page)>;

    LandscapePageFlicker();
    ~LandscapePageFlicker();

    // When `screen` answers orientation changes now (VideoScreenSupport),
    // or the phone has turned upright, `update` runs on the next turn of the
    // main run loop; it should hold the screen weakly.
    static void followTurn(const platform::ViewController& screen, std::function<void()> update);
    // Whether the phone lies on its side with the home button on the right.
    static bool isLyingDown();

    // Presents the flicker from `screen` unless there are no clips or the
    // screen already presents something else. `pageChanged` hears the page
    // shown; it should hold the screen weakly.
    void present(platform::ViewController& screen, const std::vector<std::shared_ptr<Video>>& videos, bool animated,
                 PageChanged pageChanged);
    // Only the flicker is dismissed: another screen presented over `screen` stays.
    void dismiss(platform::ViewController& screen);
    // Whether the flicker is what `screen` presents now (closing it by its
    // own button also ends that).
    bool isShownOver(const platform::ViewController& screen) const;

    const std::shared_ptr<PageFlickerViewController>& pageFlickerViewController() const { return _flicker; }

    static constexpr double height = 300;

private:
    static std::vector<std::string> identify(const std::vector<std::shared_ptr<Video>>& videos);
    void make(const std::vector<std::shared_ptr<Video>>& videos);

    class PageChangedForwarder;

    std::shared_ptr<PageChangedForwarder> _delegate;
    std::shared_ptr<PageFlickerViewController> _flicker;
    std::vector<std::string> _shownClips;
};
