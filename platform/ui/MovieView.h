#pragma once

#include <string>

#include "platform/ui/View.h"

namespace platform {

class MoviePlayerController;

// The movie's picture: black, and in screen dumps the stream and how far it
// is. Viewers read the player's state through it (the simulator draws the
// player's controls from that). The player forgets itself here when it goes.
class MovieView : public View {
public:
    explicit MovieView(MoviePlayerController& player);
    void forgetPlayer() { _player = nullptr; }

    // The player's state as a viewer names it: "playing", "paused", "loading"
    // or "stopped".
    std::string stateName() const;
    // The stream's address, and its length in seconds (0 while unknown and for
    // a stream without an end, such as a live channel); empty and 0 once the
    // player is gone.
    std::string contentURL() const;
    double duration() const;

    std::string kindName() const override { return "movie player"; }
    std::string textTreeLine() const override;

private:
    MoviePlayerController* _player;
};

}  // namespace platform
