/*
 * Builds the list head from two labels: the fixed introduction on top, and beneath it a status
 * label that stays hidden until setStatus gives it text, which also resizes the view.
 */
#include "Classes/push/VelaPushTableHeader.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

// Both labels share one look: 14-point white text on a clear background, up to five lines.
std::shared_ptr<Label> headerLabel(const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFontOfSize(14));
    label->setNumberOfLines(5);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    return label;
}

}  // namespace

VelaPushTableHeader::VelaPushTableHeader() : View(Rect(0, 0, width, introductionHeight)) {
    setBackgroundColor(Color::clearColor());
    _introductionLabel = headerLabel(Rect(15, 15, 290, 55));
    _introductionLabel->setText(localizedString("PUSH_HEADER_TEXT"));
    addSubview(_introductionLabel);
    _statusLabel = headerLabel(Rect(15, introductionHeight, 290, statusHeight - 5));
    _statusLabel->setHidden(true);
    addSubview(_statusLabel);
}

void VelaPushTableHeader::setStatus(const std::string& status) {
    _statusLabel->setText(status);
    _statusLabel->setHidden(status.empty());
    Rect shape = frame();
    // The height is 75 with no status and 75 + 60 = 135 with one; the origin stays, and the width
    // goes back to 320.
    setFrame(Rect(shape.x(), shape.y(), width, introductionHeight + (status.empty() ? 0 : statusHeight)));
}

std::string VelaPushTableHeader::status() const {
    return _statusLabel->isHidden() ? std::string() : _statusLabel->text();
}
