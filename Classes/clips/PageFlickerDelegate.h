#pragma once

#include <memory>
#include <string>

namespace platform {
class DateFormatter;
class Timer;
}  // namespace platform

// What a page of the flicker does with its buttons, and its age text. Each
// page owns one. Playing asks the stream resolver for the programme, with
// the application delegate hearing the answer; ten seconds later it posts
// "hideSpinner" (itself as sender) so that the page shows its play button
// again. Closing dismisses what the application's current screen presents.
class PageFlickerDelegate : public std::enable_shared_from_this<PageFlickerDelegate> {
public:
    static constexpr const char* hideSpinnerNotification = "hideSpinner";
    static constexpr double spinnerDelay = 10;

    PageFlickerDelegate();
    ~PageFlickerDelegate();

    // `progId` as decimal text; text that is no number asks for programme 0.
    void videoPlayIconClicked(const std::string& progId);
    void hideSpinnerDelayed();
    void closeButtonClicked();
    // "5 minutes ago", "Today", "4. September" … as the lists write it.
    std::string timeSincePublished(const std::string& dateText) const;

    static int programmeNumber(const std::string& progId);

private:
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;
    std::shared_ptr<platform::Timer> _spinnerTimer;
};
