#pragma once

#include <optional>
#include <string>

// What a reader does with the full-screen player, the share sheet, the
// composers and the social networks' sign-in pages, as the journey commands
// ask for it. Each answers nothing when it was done, or why it could not be.
class MediaAndSharingActions {
public:
    using Failure = std::optional<std::string>;

    // The clip or live channel on screen has been watched to its end.
    static Failure playToEnd();
    // "Tap to cancel" while the stream loads, the player's Done button after.
    static Failure cancelVideo();
    // A button of the action sheet on screen.
    static Failure pressSheetButton(const std::string& title);
    // Types into the e-mail or tweet being written.
    static Failure compose(const std::string& text);
    // Sends the e-mail or tweet, or shares the post of the Facebook dialog.
    static Failure send();
    // Cancels the composer, sign-in screen or Facebook dialog on screen.
    static Failure cancel();
    // Fills in and sends the sign-in form of the Twitter or Facebook page on screen.
    static Failure signIn(const std::string& user, const std::string& password);
    // A plain item of a toolbar on screen, by its title.
    static bool tapToolbarItem(const std::string& title);
};
