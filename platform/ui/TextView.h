/*
 * Declares a multi-line scrolling text area whose editing flag is its first-responder status and
 * whose delegate is held weakly. Typing and deleting go through a private replace that lets the
 * delegate veto each change and then tells it that the text changed.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace platform {

class TextViewDelegate;

// Several lines of text, editable unless told otherwise.
class TextView : public ScrollView {
public:
    TextView() = default;
    explicit TextView(const Rect& frame) : ScrollView(frame) {}

    const std::string& text() const { return _text; }
    // Direct assignment, with no delegate question and no change notice.
    void setText(const std::string& text) { _text = text; }
    const Font& font() const { return _font; }
    void setFont(const Font& font) { _font = font; }
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color) { _textColor = color; }
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment alignment) { _alignment = alignment; }
    // The return key's caption; the key itself always types a line break.
    TextField::ReturnKeyType returnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(TextField::ReturnKeyType type) { _returnKeyType = type; }
    bool isEditable() const { return _editable; }
    // Affects only later becomeFirstResponder calls; an editing session already under way is not
    // ended.
    void setEditable(bool editable) { _editable = editable; }

    // Empty once the delegate is destroyed, since the view holds it weakly.
    std::shared_ptr<TextViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) { _delegate = delegate; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return _editing; }

    // Keys, one character after the other, at the end; "\n" is the return key.
    bool insertText(const std::string& text);
    bool deleteBackward();

    std::string kindName() const override { return "text view"; }

private:
    bool replace(TextRange range, const std::string& replacement);

    std::string _text;
    // The default is a 12-point system font, smaller than the text field's 17.
    Font _font = Font::systemFontOfSize(12);
    Color _textColor = Color::blackColor();
    TextAlignment _alignment = TextAlignment::Left;
    bool _editable = true;
    TextField::ReturnKeyType _returnKeyType = TextField::ReturnKeyType::Default;
    // Set by an accepted becomeFirstResponder and cleared by an accepted resignFirstResponder; the
    // key methods do nothing while it is false.
    bool _editing = false;
    std::weak_ptr<TextViewDelegate> _delegate;
};

}  // namespace platform
