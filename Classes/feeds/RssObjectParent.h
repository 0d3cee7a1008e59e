#pragma once

// What a feed reader needs from the screen that created it: when the feed
// cannot be read, the screen stops showing that it is loading and accepts a
// new reload. Both calls arrive on the main thread.
class RssObjectParent {
public:
    virtual ~RssObjectParent() = default;

    virtual void hideLoadingIndicators() = 0;
    virtual void setUpdateLocked(bool updateLocked) = 0;
};
