/*
 * Builds a clear custom button with a background picture and a caption label. A tap dispatches on
 * its selector string to one of the parent's three share calls.
 */
#include "shareModule/ShareButton.h"

#include "platform/foundation/Image.h"
#include "platform/ui/Label.h"

using namespace platform;

ShareButton::ShareButton(const Rect& frame, const std::string& text, const std::string& imageName, std::string selector,
                         std::weak_ptr<ShareButtonParent> parent)
    : Button(Type::Custom), _selector(std::move(selector)), _parent(std::move(parent)) {
    setFrame(frame);
    setBackgroundColor(Color::clearColor());
    setBackgroundImage(Image::named(imageName), ControlState::Normal);
    _caption = std::make_shared<Label>(Rect(30, 0, 120, 30));
    _caption->setText(text);
    _caption->setFont(Font::boldSystemFontOfSize(12));
    _caption->setTextColor(Color::blackColor());
    _caption->setBackgroundColor(Color::clearColor());
    addSubview(_caption);
}

void ShareButton::tapped() {
    Button::tapped();
    auto parent = _parent.lock();
    // The parent is held weakly: once it is gone, or while the button is disabled, a tap only runs
    // the base handling.
    if (!parent || !isEnabled()) {
        return;
    }
    // The comparison is exact and case-sensitive, so "shareOnFacebook" would match nothing.
    if (_selector == "ShareOnFacebook") {
        parent->shareOnFacebook();
    } else if (_selector == "ShareOnTwitter") {
        parent->shareOnTwitter();
    } else if (_selector == "ShareOnMail") {
        parent->shareOnMail();
    }
}
