#pragma once

// A screen that takes no further taps while the clip it asked for is on its
// way (the video front page, the Programs tab). The application delegate
// tells the screen on top of the selected tab when no player came of a
// request (the resolver found no stream, or nothing could show the player),
// so that the reader can choose again at once; a player that did come up
// ends with the screen shown again, which frees it anyway.
class PlaybackDidFailReceiver {
public:
    virtual ~PlaybackDidFailReceiver() = default;

    virtual void playbackDidFail() = 0;
    // Whether a tap of the screen is waiting for the stream of `progId`.
    virtual bool isWaitingForStream(int progId) const = 0;
};
