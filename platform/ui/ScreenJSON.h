#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;
class Window;

// The screen as JSON for the simulator: every visible view with its kind, its
// frame in window coordinates, texts, colours, fonts and picture names, nested
// as on screen; then the alerts and action sheets on top, and the status bar.
//
//   {"screen": {"width": 320, "height": 480},
//    "statusBar": {"hidden": false, "style": "default", "networkActivity": false},
//    "views": [{"kind": "navigation bar", "frame": [0, 20, 320, 44], "title": "News", "children": []}, …],
//    "alerts": [{"kind": "alert", "title": "…", "message": "…", "buttons": ["OK"]}]}
class ScreenJSON {
public:
    static std::string describe();  // the key window
    static std::string describe(const std::shared_ptr<Window>& window);

    // Where a viewer fetches a picture on screen: when set, every picture also
    // gets its "imageURL" (the simulator serves pictures made in memory too).
    using PictureAddress = std::function<std::string(const std::shared_ptr<Image>& image)>;
    static void setPictureAddress(PictureAddress address);
};

}  // namespace platform
