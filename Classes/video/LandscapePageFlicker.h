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

    // `pageChanged` hears the page shown; it should hold the screen weakly.
    explicit LandscapePageFlicker(PageChanged pageChanged);
    ~LandscapePageFlicker();

    // Presents the flicker from `screen` unless there are no clips or the
    // screen already presents something else.
    void present(platform::ViewController& screen, const std::vector<std::shared_ptr<Video>>& videos, bool animated);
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

    std::shared_ptr<PageFlickerViewControllerDelegate> _delegate;
    std::shared_ptr<PageFlickerViewController> _flicker;
    std::vector<std::string> _shownClips;
};
