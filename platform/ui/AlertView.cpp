/*
 * Presents alerts one at a time through the shared PresentedAlerts registry: show puts an alert on
 * screen, or queues it while another alert is showing, and a dismissal brings up the next queued
 * one. Buttons are a list of titles whose positions are their indexes. Delegate callbacks surround
 * each change: will and did present around adding to the registry, and clicked, then will and did
 * dismiss, around removal. show, pressButtonAtIndex and dismissWithClickedButtonIndex each check
 * that they run on the main thread.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/foundation/EventRecorder.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PresentedAlerts.h"

namespace platform {

AlertView::AlertView(const std::string& title, const std::string& message,
                     const std::shared_ptr<AlertViewDelegate>& delegate, const std::string& cancelButtonTitle,
                     const std::vector<std::string>& otherButtonTitles)
    : View(Rect(20, 140, 280, 180)), _title(title), _message(message), _delegate(delegate) {
    // The cancel title is added first, so it gets index 0; an empty title leaves the cancel index
    // at -1 and the other titles start at 0.
    if (!cancelButtonTitle.empty()) {
        _cancelButtonIndex = addButtonWithTitle(cancelButtonTitle);
    }
    for (const auto& other : otherButtonTitles) {
        addButtonWithTitle(other);
    }
}

int AlertView::addButtonWithTitle(const std::string& title) {
    _buttons.push_back(title);
    // The new index is the count before the push, so the third title added gets 2; duplicate
    // titles become separate buttons.
    return static_cast<int>(_buttons.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    // Out-of-range indexes, negative ones included, give an empty title.
    return index >= 0 && index < numberOfButtons() ? _buttons[index] : "";
}

// Lowest index that is not the cancel index: cancel at 0 with two others gives 1, no cancel gives
// 0, and only a cancel button or no buttons gives -1.
int AlertView::firstOtherButtonIndex() const {
    for (int index = 0; index < numberOfButtons(); ++index) {
        if (index != _cancelButtonIndex) {
            return index;
        }
    }
    return -1;
}

namespace {

// An alert with a live delegate never counts as a repeat, so its answer still reaches that
// delegate; an expired delegate counts as none.
bool saysTheSame(const AlertView& one, const AlertView& other) {
    return one.title() == other.title() && one.message() == other.message() &&
           one.buttonTitles() == other.buttonTitles() && !one.delegate() && !other.delegate();
}

// Other kinds of presented views are skipped, so only an alert on screen makes new alerts wait.
const AlertView* alertOnScreen() {
    for (const auto& shown : PresentedAlerts::all()) {
        if (auto alert = dynamic_cast<const AlertView*>(shown.get())) {
            return alert;
        }
    }
    return nullptr;
}

}  // namespace

void AlertView::show() {
    MainThread::check("AlertView::show");
    // Showing an alert that is already on screen does nothing, so its callbacks and event record
    // happen once.
    if (isVisible()) {
        return;
    }
    auto self = sharedAs<AlertView>();
    // Alerts asked for while another is on screen wait their turn, so the
    // reader meets one alert at a time, as the phone shows them; the same
    // words with nobody waiting for the answer say nothing new.
    if (const AlertView* onScreen = alertOnScreen()) {
        const auto& waiting = PresentedAlerts::waiting();
        // A delegate-less alert matching the one on screen or any waiting one is dropped, which
        // also keeps a second show of a waiting alert from queueing it twice.
        bool repeated = saysTheSame(*this, *onScreen) ||
                        std::any_of(waiting.begin(), waiting.end(), [&](const std::shared_ptr<View>& view) {
                            auto alert = dynamic_cast<const AlertView*>(view.get());
                            return alert && saysTheSame(*this, *alert);
                        });
        if (!repeated) {
            // A queued alert gets no present callbacks until showNextWaitingAlert shows it.
            PresentedAlerts::addWaiting(self);
        }
        return;
    }
    // The delegate is locked once and held, so it cannot expire between the will and did
    // callbacks.
    auto listener = delegate();
    if (listener) {
        listener->willPresentAlertView(*this);
    }
    PresentedAlerts::add(self);
    // Records the title, the message, or both joined: title "Error" and message "No network" give
    // "Error: No network".
    EventRecorder::record("alert", _message.empty() ? _title : _title.empty() ? _message : _title + ": " + _message);
    if (listener) {
        listener->didPresentAlertView(*this);
    }
}

bool AlertView::isVisible() const { return PresentedAlerts::contains(this); }

bool AlertView::pressButtonAtIndex(int index) {
    MainThread::check("AlertView::pressButtonAtIndex");
    // An alert still waiting in the queue is not visible, so pressing it returns false with no
    // callbacks.
    if (!isVisible() || index < 0 || index >= numberOfButtons()) {
        return false;
    }
    // The strong reference keeps the alert alive through the delegate calls and its removal from
    // the registry.
    auto keep = sharedAs<AlertView>();
    if (auto listener = delegate()) {
        listener->clickedButtonAtIndex(*this, index);
    }
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool AlertView::pressButtonWithTitle(const std::string& title) {
    // Only the first button with a matching title can be pressed this way; an unknown title
    // returns false.
    auto position = std::find(_buttons.begin(), _buttons.end(), title);
    return position != _buttons.end() && pressButtonAtIndex(static_cast<int>(position - _buttons.begin()));
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    MainThread::check("AlertView::dismissWithClickedButtonIndex");
    if (!isVisible()) {
        // No delegate callbacks are sent on this path.
        PresentedAlerts::remove(this);  // one still waiting its turn never shows
        return;
    }
    auto keep = sharedAs<AlertView>();
    if (auto listener = delegate()) {
        listener->willDismissWithButtonIndex(*this, index);
    }
    // Removal falls between the callbacks, so willDismiss sees the alert visible and didDismiss
    // sees it gone.
    PresentedAlerts::remove(this);
    if (auto listener = delegate()) {
        listener->didDismissWithButtonIndex(*this, index);
    }
    // Runs after didDismiss, so an alert the delegate shows from that callback goes on screen
    // ahead of the queue.
    showNextWaitingAlert();
}

void AlertView::showNextWaitingAlert() {
    if (alertOnScreen()) {
        return;
    }
    // The next alert goes through the full show path, callbacks included; a non-alert entry fails
    // the cast and is not shown.
    if (auto next = std::dynamic_pointer_cast<AlertView>(PresentedAlerts::takeFirstWaiting())) {
        next->show();
    }
}

}  // namespace platform
