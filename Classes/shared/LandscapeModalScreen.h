#pragma once

// A screen that a content screen presents over everything while the phone
// lies on its side (the page flicker of clips). Playing a clip closes it
// first, so that the player can be presented from the content screen.
class LandscapeModalScreen {
public:
    virtual ~LandscapeModalScreen() = default;
};
