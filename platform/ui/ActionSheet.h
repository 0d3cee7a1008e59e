/*
 * Declares the action sheet view: an ordered list of button titles with optional cancel and
 * destructive positions, a delegate it does not own, and a style. Button indices are positions in
 * that list and -1 means "none". The sheet is shown with showInView or showFromBarButtonItem, and
 * is then closed by pressing a button or by dismissWithClickedButtonIndex. Each of these steps is
 * reported to the delegate.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ActionSheetDelegate;
class BarButtonItem;

// Choices that slide up from the bottom: the destructive button first, then
// the others, then the cancel button.
class ActionSheet : public View {
public:
    enum class Style { Automatic, Default, BlackTranslucent, BlackOpaque };

    ActionSheet(const std::string& title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    // Empty once the delegate has been destroyed; callers must check before use.
    std::shared_ptr<ActionSheetDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<ActionSheetDelegate>& delegate) { _delegate = delegate; }
    Style actionSheetStyle() const { return _style; }
    void setActionSheetStyle(Style style) { _style = style; }

    // Appends and returns the new index. Buttons added after construction come after the cancel
    // button.
    int addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return _buttons; }
    int numberOfButtons() const { return static_cast<int>(_buttons.size()); }
    int cancelButtonIndex() const { return _cancelButtonIndex; }
    // Not checked against the number of buttons; an index out of range is simply never matched by
    // a press.
    void setCancelButtonIndex(int index) { _cancelButtonIndex = index; }
    int destructiveButtonIndex() const { return _destructiveButtonIndex; }
    void setDestructiveButtonIndex(int index) { _destructiveButtonIndex = index; }
    int firstOtherButtonIndex() const;

    // Shown over the given view (it stays alive while shown).
    void showInView(const std::shared_ptr<View>& view);
    void showFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated);
    std::shared_ptr<View> shownInView() const { return _shownIn.lock(); }
    bool isVisible() const;
    // False when the sheet is not visible or the index is out of range; nothing is sent to the
    // delegate then.
    bool pressButtonAtIndex(int index);
    bool pressButtonWithTitle(const std::string& title);
    void dismissWithClickedButtonIndex(int index, bool animated);

    std::string kindName() const override { return "action sheet"; }

private:
    void present();

    std::string _title;
    std::weak_ptr<ActionSheetDelegate> _delegate;
    Style _style = Style::Automatic;
    std::vector<std::string> _buttons;
    int _cancelButtonIndex = -1;
    int _destructiveButtonIndex = -1;
    std::weak_ptr<View> _shownIn;
};

}  // namespace platform
