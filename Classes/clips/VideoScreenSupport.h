#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/feeds/Video.h"
#include "platform/foundation/Value.h"

namespace platform {
class DateFormatter;
class ViewController;
}  // namespace platform
class Cache;

// What the video screens (front page, lists, details) do alike.
class VideoScreenSupport {
public:
    using Videos = std::vector<std::shared_ptr<Video>>;

    // videoModule.plist of the package.
    static platform::Value videoModuleDefines();
    // The property list `name` of the package ("videoModule", "onDemandModule").
    static platform::Value moduleDefines(const std::string& name);

    // The records of `stories`, index for index, their thumbnail addresses
    // with `imagePostfix`. A record whose thumbnail is already in `folder` of
    // the cache gets it at once. The front page's headlines carry their
    // programme id as "guid" (`progIdFromGuid`), the clip feeds' as "progId".
    static Videos videosWithStories(const std::vector<Story>& stories, const std::string& imagePostfix,
                                    const Cache* cache, const std::string& folder, bool progIdFromGuid);

    // A programme id from a feed: decimal digits only, as an int; none otherwise.
    static std::optional<int> progIdFromText(const std::string& text);

    // Asks the stream resolver to play the programme `progIdText`; the
    // application delegate hears the stream and plays it. An id that is no
    // number is never sent: the reader gets the player's "Error" alert at
    // once, and the answer is false (nothing will come of the request).
    static bool playProgId(const std::string& progIdText);

    // Whether a turn of the phone is this screen's to answer: it is on top
    // of its navigation stack, that stack is the selected tab (or there is
    // no tab bar), and no movie player is shown over it.
    static bool answersOrientationChanges(const platform::ViewController& screen);
};
