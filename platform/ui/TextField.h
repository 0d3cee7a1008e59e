/*
 * Declares a single-line editable text control with appearance settings, a weakly held delegate,
 * and an editing flag that also serves as its first-responder status. The key methods work only
 * while editing and send every change through a private replace that asks the delegate first.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace platform {

// Declared only; the field reaches the delegate through a weak pointer, so the full type is needed
// only where it is called.
class TextFieldDelegate;

// One line of editable text. Typing goes through the delegate's
// should-change, key by key, as on the phone.
class TextField : public Control {
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
    enum class KeyboardType {
        Default,
        ASCIICapable,
        NumbersAndPunctuation,
        URL,
        NumberPad,
        PhonePad,
        NamePhonePad,
        EmailAddress
    };

    TextField() = default;
    explicit TextField(const Rect& frame) : Control(frame) {}

    const std::string& text() const { return _text; }
    // Sets the text directly, with no delegate question and no change event, unlike typing.
    void setText(const std::string& text) { _text = text; }
    const std::string& placeholder() const { return _placeholder; }
    void setPlaceholder(const std::string& placeholder) { _placeholder = placeholder; }
    const Font& font() const { return _font; }
    void setFont(const Font& font) { _font = font; }
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color) { _textColor = color; }
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment alignment) { _alignment = alignment; }
    BorderStyle borderStyle() const { return _borderStyle; }
    void setBorderStyle(BorderStyle style) { _borderStyle = style; }
    ReturnKeyType returnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { _returnKeyType = type; }
    KeyboardType keyboardType() const { return _keyboardType; }
    void setKeyboardType(KeyboardType type) { _keyboardType = type; }
    bool isSecureTextEntry() const { return _secure; }
    void setSecureTextEntry(bool secure) { _secure = secure; }
    enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };
    AutocapitalizationType autocapitalizationType() const { return _autocapitalization; }
    void setAutocapitalizationType(AutocapitalizationType type) { _autocapitalization = type; }
    bool adjustsFontSizeToFitWidth() const { return _adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { _adjustsFontSizeToFitWidth = adjusts; }
    double minimumFontSize() const { return _minimumFontSize; }
    void setMinimumFontSize(double size) { _minimumFontSize = size; }
    bool clearsOnBeginEditing() const { return _clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { _clearsOnBeginEditing = clears; }

    // Empty once the delegate has been destroyed, because the field holds it weakly and does not
    // keep it alive.
    std::shared_ptr<TextFieldDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { _delegate = delegate; }

    bool isEditing() const { return _editing; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // First-responder status is the editing flag itself, so it turns on with an accepted
    // becomeFirstResponder and off with an accepted resignFirstResponder.
    bool isFirstResponder() const override { return _editing; }

    // Keys: each character of `text` is typed in turn at the end.
    bool insertText(const std::string& text);
    // Removes the last whole UTF-8 character; answers false when not editing, when the text is
    // empty, or when the delegate refuses.
    bool deleteBackward();
    // Asks textFieldShouldReturn and on yes sends EditingDidEndOnExit, but editing itself does not
    // end here.
    bool pressReturn();
    // Not limited to an editing session, unlike the key methods.
    bool clear();  // the clear button

    std::string kindName() const override { return "text field"; }

private:
    // The single point where typed and deleted text meets the delegate's veto before _text changes
    // and EditingChanged is sent.
    bool replace(TextRange range, const std::string& replacement);

    std::string _text;
    std::string _placeholder;
    Font _font = Font::systemFontOfSize(17);
    Color _textColor = Color::blackColor();
    TextAlignment _alignment = TextAlignment::Left;
    BorderStyle _borderStyle = BorderStyle::None;
    ReturnKeyType _returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType _autocapitalization = AutocapitalizationType::Sentences;
    bool _adjustsFontSizeToFitWidth = false;
    double _minimumFontSize = 0;
    KeyboardType _keyboardType = KeyboardType::Default;
    bool _secure = false;
    bool _clearsOnBeginEditing = false;
    // True from an accepted becomeFirstResponder until an accepted resignFirstResponder.
    bool _editing = false;
    std::weak_ptr<TextFieldDelegate> _delegate;
};

}  // namespace platform
