/*
 * Carries out what a flicker page's buttons do and writes its age text. Play turns the programme
 * id into a number, makes the application delegate the shared stream resolver's receiver, asks for
 * the stream, and then arms a one-shot timer that posts the hide-spinner notification with this
 * delegate as its sender. The timer holds the delegate only weakly, and it is invalidated when it
 * is replaced or when the delegate is destroyed. Close dismisses the modal of the current screen.
 * The age goes through two date formatters that are made once, in the constructor.
 */
#include "Classes/clips/PageFlickerDelegate.h"

#include <charconv>

#include "Classes/frontpage/AgeFormatter.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/feeds/StoryFields.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"
#include "screens/VelaCurrentScreenOwner.h"

using namespace platform;

// The input formatter reads the feed's publication dates; the output one writes a day and a month
// name in the app's language, such as "4. September".
PageFlickerDelegate::PageFlickerDelegate()
    : _inputDateFormatter(
          std::make_shared<DateFormatter>(StoryFields::publicationDatePattern, StoryFields::publicationDateLocale)),
      _outputDateFormatter(std::make_shared<DateFormatter>("d. MMMM", Localization::language())) {}

PageFlickerDelegate::~PageFlickerDelegate() {
    if (_spinnerTimer) {
        _spinnerTimer->invalidate();
    }
}

// from_chars reads leading decimal digits: "42" gives 42 and "12x" gives 12. "abc", "+5" and
// values too large for an int fail, so they give 0. A leading '-' is accepted, so "-3" gives -3.
int PageFlickerDelegate::programmeNumber(const std::string& progId) {
    int number = 0;
    auto [end, error] = std::from_chars(progId.data(), progId.data() + progId.size(), number);
    return error == std::errc() ? number : 0;
}

void PageFlickerDelegate::videoPlayIconClicked(const std::string& progId) {
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(std::dynamic_pointer_cast<StreamReceiver>(Application::sharedApplication()->delegate()));
    resolver->resolveStreamForProgId(programmeNumber(progId));
    hideSpinnerDelayed();
}

void PageFlickerDelegate::hideSpinnerDelayed() {
    // Cancelling the running timer means a second tap starts the ten-second count again, rather
    // than posting twice.
    if (_spinnerTimer) {
        _spinnerTimer->invalidate();
    }
    // The timer holds only a weak pointer, so it never keeps the delegate alive. If the delegate
    // is not owned by a shared_ptr, the weak pointer is empty and nothing is ever posted.
    std::weak_ptr<PageFlickerDelegate> weak = weak_from_this();
    _spinnerTimer = Timer::scheduledTimer(spinnerDelay, false, [weak](Timer&) {
        if (auto self = weak.lock()) {
            // The fired timer is dropped first, so that the next call and the destructor find no
            // timer to invalidate.
            self->_spinnerTimer.reset();
            NotificationCenter::defaultCenter().postNotificationName(hideSpinnerNotification, self);
        }
    });
}

void PageFlickerDelegate::closeButtonClicked() {
    auto application = std::dynamic_pointer_cast<VelaCurrentScreenOwner>(Application::sharedApplication()->delegate());
    // When the application delegate does not own a current screen, closing does nothing.
    if (!application) {
        return;
    }
    if (auto current = application->currentViewController()) {
        current->dismissModalViewControllerAnimated(true);
    }
}

std::string PageFlickerDelegate::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}
