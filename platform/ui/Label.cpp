/*
 * Builds labels with a white background and measures their text: the text and font setters ask for
 * a redraw, textLayout fits the text into the current frame, and sizeThatFits measures it against
 * the size it is given.
 */
#include "platform/ui/Label.h"

#include <limits>

namespace platform {

Label::Label() { setBackgroundColor(Color::whiteColor()); }

Label::Label(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

void Label::setText(const std::string& text) {
    _text = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    _font = font;
    setNeedsDisplay();
}

TextMeasurement::Layout Label::textLayout() const {
    return TextMeasurement::sizeWithFont(_text, _font.measurementFont(), frame().width(), frame().height(),
                                         _lineBreakMode, _numberOfLines);
}

Size Label::sizeThatFits(Size size) const {
    if (_text.empty()) {
        return Size{0, 0};
    }
    // A one-line label is measured with no width or height limit, so the size passed in is
    // ignored.
    if (_numberOfLines == 1) {
        auto layout = TextMeasurement::sizeWithFont(_text, _font.measurementFont());
        return Size{layout.width, layout.height};
    }
    // A zero or negative width means no limit. Height is never limited, so only the line count
    // caps how tall the text grows.
    double width = size.width > 0 ? size.width : std::numeric_limits<double>::max();
    auto layout = TextMeasurement::sizeWithFont(_text, _font.measurementFont(), width,
                                                std::numeric_limits<double>::max(), _lineBreakMode, _numberOfLines);
    return Size{layout.width, layout.height};
}

}  // namespace platform
