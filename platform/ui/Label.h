/*
 * Declares the text alignments and the Label view. A label keeps its text, font, colours and line
 * settings. Only setText and setFont ask for a redraw; every other setter just stores its value.
 * Measuring goes through TextMeasurement, using the font's measurement font.
 */
#pragma once

#include <string>

#include "platform/foundation/TextMeasurement.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform {

enum class TextAlignment { Left, Center, Right };

// Text on the screen. Size-to-fit measures the text in the label's font.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return _text; }
    void setText(const std::string& text);
    const Font& font() const { return _font; }
    void setFont(const Font& font);
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color) { _textColor = color; }
    // Empty until a highlighted colour is set.
    const std::optional<Color>& highlightedTextColor() const { return _highlightedTextColor; }
    void setHighlightedTextColor(const Color& color) { _highlightedTextColor = color; }
    bool isHighlighted() const { return _highlighted; }
    // Only stores the flag; unlike setText it does not ask for a redraw.
    void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment alignment) { _alignment = alignment; }
    int numberOfLines() const { return _numberOfLines; }  // 0: as many as needed
    // The value 1 takes the single-line path in sizeThatFits, where the line-break mode is not
    // passed.
    void setNumberOfLines(int lines) { _numberOfLines = lines; }
    LineBreakMode lineBreakMode() const { return _lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { _lineBreakMode = mode; }
    const std::optional<Color>& shadowColor() const { return _shadowColor; }
    void setShadowColor(const Color& color) { _shadowColor = color; }
    Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(Size offset) { _shadowOffset = offset; }
    bool adjustsFontSizeToFitWidth() const { return _adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { _adjustsFontSizeToFitWidth = adjusts; }
    double minimumFontSize() const { return _minimumFontSize; }
    void setMinimumFontSize(double size) { _minimumFontSize = size; }

    // The text as it shows in the label's frame: broken into lines and
    // shortened as the line-break mode says.
    TextMeasurement::Layout textLayout() const;
    // Empty text measures 0 by 0 whatever the line settings.
    Size sizeThatFits(Size size) const override;

    std::string kindName() const override { return "label"; }

private:
    std::string _text;
    // The default font is the system font at 17.
    Font _font = Font::systemFontOfSize(17);
    Color _textColor = Color::blackColor();
    std::optional<Color> _highlightedTextColor;
    bool _highlighted = false;
    bool _enabled = true;
    TextAlignment _alignment = TextAlignment::Left;
    // One line by default, so a new label measures as a single unwrapped line.
    int _numberOfLines = 1;
    // Used by textLayout and by multi-line measuring.
    LineBreakMode _lineBreakMode = LineBreakMode::TailTruncation;
    std::optional<Color> _shadowColor;
    // By default the shadow sits one unit along negative y.
    Size _shadowOffset{0, -1};
    bool _adjustsFontSizeToFitWidth = false;
    double _minimumFontSize = 0;
};

}  // namespace platform
