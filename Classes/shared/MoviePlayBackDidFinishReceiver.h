#pragma once

namespace platform {
struct Notification;
}

// A screen that wants to hear when the clip it asked for has finished playing
// (the video screens report a page view and show the clip's details then).
// The application delegate passes the player's playback-finished notification
// on to the screen on top of the selected tab when that screen is one of these.
class MoviePlayBackDidFinishReceiver {
public:
    virtual ~MoviePlayBackDidFinishReceiver() = default;

    virtual void moviePlayBackDidFinish(const platform::Notification& notification) = 0;
};
