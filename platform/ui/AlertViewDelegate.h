/*
 * Callbacks an AlertView sends its delegate around presenting, pressing and dismissing; each has
 * an empty default, so a delegate overrides only those it needs.
 */
#pragma once

namespace platform {

class AlertView;

// Hears which button of an alert was pressed.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;

    virtual void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) {}
    virtual void alertViewCancel(AlertView& alertView) {}
    virtual void willPresentAlertView(AlertView& alertView) {}
    virtual void didPresentAlertView(AlertView& alertView) {}
    virtual void willDismissWithButtonIndex(AlertView& alertView, int buttonIndex) {}
    virtual void didDismissWithButtonIndex(AlertView& alertView, int buttonIndex) {}
};

}  // namespace platform
