/*
 * Builds and drives the search header. install makes a 320×44 grey bar holding a rounded text
 * field and a hidden Cancel button, and keeps both. beginEditing, endEditing and clear change the
 * kept field and button in place. They use _field and _cancelButton directly, so install must have
 * run before any of them.
 */
#include "Classes/blog/ArticleRootSearchBar.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

using namespace platform;

std::shared_ptr<View> ArticleRootSearchBar::install(const std::shared_ptr<TextFieldDelegate>& delegate,
                                                    const TargetAction& cancel) {
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 44));
    bar->setBackgroundColor(Color(0.8, 0.8, 0.8));
    // x 6 plus width 308 ends at 314, leaving 6 points at the right of the 320-point bar.
    _field = std::make_shared<TextField>(Rect(6, 7, searchFieldWidth, 30));
    _field->setPlaceholder(localizedString("Search"));
    _field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    _field->setReturnKeyType(TextField::ReturnKeyType::Search);
    _field->setDelegate(delegate);
    bar->addSubview(_field);

    _cancelButton = Button::buttonWithType(Button::Type::RoundedRect);
    // The button spans 250 to 314. The editing width of 238 from x 6 ends at 244, which leaves a
    // 6-point gap before Cancel.
    _cancelButton->setFrame(Rect(250, 7, 64, 30));
    _cancelButton->setTitle(localizedString("Cancel"), ControlState::Normal);
    _cancelButton->addTarget(cancel, ControlEvents::TouchUpInside);
    _cancelButton->setHidden(true);
    bar->addSubview(_cancelButton);
    return bar;
}

void ArticleRootSearchBar::beginEditing() {
    Rect frame = _field->frame();
    // Only the width changes; x, y and height are kept from the current frame.
    _field->setFrame(Rect(frame.x(), frame.y(), searchFieldEditingWidth, frame.height()));
    _cancelButton->setHidden(false);
}

void ArticleRootSearchBar::endEditing() {
    Rect frame = _field->frame();
    _field->setFrame(Rect(frame.x(), frame.y(), searchFieldWidth, frame.height()));
    _cancelButton->setHidden(true);
}

void ArticleRootSearchBar::clear() {
    _field->setText("");
    // Resigning first responder puts the keyboard away once the text is emptied.
    _field->resignFirstResponder();
}
