#pragma once

#include <string>

// The alert a screen shows when what it loads cannot be read: the localised
// "Error loading content" over a message, with one button. While the same
// alert is still on screen, unanswered, another failure adds no second copy of
// it: the reader has not yet seen off the first, which says the same. Main
// thread only.
class FeedErrorAlert {
public:
    // The feed readers' alert: "The server is not responding, Please try again
    // later" and "OK", localised. Showing it also turns the network activity
    // indicator off.
    // With a message, that one (looked up in the string table) instead.
    static void show(const char* message = nullptr);
    // The message for an answer that came but is no feed.
    static constexpr const char* unreadableMessage =
        "The answer from the server could not be read. Please try again later.";
    // The alert with `message` (looked up in the string table) and the button
    // `buttonTitle` (shown as given).
    static void showWithMessage(const std::string& message, const std::string& buttonTitle);

private:
    static bool isShowing(const std::string& title, const std::string& message, const std::string& buttonTitle);
};
