/*
 * Optional callbacks for an action sheet: each has an empty default. ActionSheet sends the will
 * and did events around presenting and around dismissing, and sends clickedButtonAtIndex before a
 * press dismisses the sheet.
 */
#pragma once

namespace platform {

class ActionSheet;

// Hears which button of an action sheet was pressed.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;

    virtual void clickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) {}
    virtual void actionSheetCancel(ActionSheet& actionSheet) {}
    virtual void willPresentActionSheet(ActionSheet& actionSheet) {}
    virtual void didPresentActionSheet(ActionSheet& actionSheet) {}
    virtual void willDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) {}
    virtual void didDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) {}
};

}  // namespace platform
