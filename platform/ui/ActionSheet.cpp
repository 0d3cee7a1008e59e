/*
 * Keeps the button titles of an action sheet and drives showing, pressing and dismissing it.
 * Whether it is visible is decided only by the shared PresentedAlerts registry, not by a flag of
 * its own. Both present() and dismissWithClickedButtonIndex() check that registry first, so a
 * second show or a second dismiss sends no delegate events. A press tells the delegate which
 * button was clicked and then dismisses, which brings the will/did dismiss events.
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PresentedAlerts.h"

namespace platform {

ActionSheet::ActionSheet(const std::string& title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                         const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : View(Rect(0, 240, 320, 240)), _title(title), _delegate(delegate) {
    // Adding in this order puts the destructive button first and cancel last: destructive
    // "Delete", others {"Share"}, cancel "Cancel" give indices 0, 1 and 2.
    if (!destructiveButtonTitle.empty()) {
        _destructiveButtonIndex = addButtonWithTitle(destructiveButtonTitle);
    }
    for (const auto& other : otherButtonTitles) {
        addButtonWithTitle(other);
    }
    if (!cancelButtonTitle.empty()) {
        _cancelButtonIndex = addButtonWithTitle(cancelButtonTitle);
    }
}

int ActionSheet::addButtonWithTitle(const std::string& title) {
    _buttons.push_back(title);
    return static_cast<int>(_buttons.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    // An index out of range, including the -1 meaning "none", gives an empty title instead of
    // throwing.
    return index >= 0 && index < numberOfButtons() ? _buttons[index] : "";
}

// Skips whichever indices are currently marked cancel or destructive; with buttons 0
// (destructive), 1, 2 (cancel) the answer is 1, and -1 when every button is one of those.
int ActionSheet::firstOtherButtonIndex() const {
    for (int index = 0; index < numberOfButtons(); ++index) {
        if (index != _cancelButtonIndex && index != _destructiveButtonIndex) {
            return index;
        }
    }
    return -1;
}

void ActionSheet::present() {
    MainThread::check("ActionSheet::show");
    if (isVisible()) {
        return;
    }
    // Held so that the sheet stays alive while the delegate's events run.
    auto self = sharedAs<ActionSheet>();
    // The delegate is locked once and held through both events, so a delegate that is alive for
    // willPresent also hears didPresent.
    auto listener = delegate();
    if (listener) {
        listener->willPresentActionSheet(*this);
    }
    PresentedAlerts::add(self);
    if (listener) {
        listener->didPresentActionSheet(*this);
    }
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    _shownIn = view;
    present();
}

// The item and the animated flag are ignored: the sheet is presented the same way as with no view.
void ActionSheet::showFromBarButtonItem(const std::shared_ptr<BarButtonItem>&, bool) { present(); }

bool ActionSheet::isVisible() const { return PresentedAlerts::contains(this); }

bool ActionSheet::pressButtonAtIndex(int index) {
    MainThread::check("ActionSheet::pressButtonAtIndex");
    if (!isVisible() || index < 0 || index >= numberOfButtons()) {
        return false;
    }
    // Held so that the sheet stays alive through the delegate call and the dismiss that follows,
    // even if the delegate drops its own reference.
    auto keep = sharedAs<ActionSheet>();
    if (auto listener = delegate()) {
        listener->clickedButtonAtIndex(*this, index);
    }
    // If the delegate already dismissed the sheet from clickedButtonAtIndex, this call finds it
    // not visible and does nothing.
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool ActionSheet::pressButtonWithTitle(const std::string& title) {
    auto position = std::find(_buttons.begin(), _buttons.end(), title);
    // With duplicate titles, only the first match can be pressed this way.
    return position != _buttons.end() && pressButtonAtIndex(static_cast<int>(position - _buttons.begin()));
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    if (!isVisible()) {
        return;
    }
    auto keep = sharedAs<ActionSheet>();
    if (auto listener = delegate()) {
        listener->willDismissWithButtonIndex(*this, index);
    }
    PresentedAlerts::remove(this);
    // The delegate is locked again because the weak reference may have expired or been replaced
    // during willDismiss.
    if (auto listener = delegate()) {
        listener->didDismissWithButtonIndex(*this, index);
    }
}

}  // namespace platform
