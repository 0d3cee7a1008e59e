/*
 * Runs the text view's editing session and typing like the text field, but sends no control
 * events. Beginning and ending an edit ask the delegate and hand over first-responder status. Each
 * typed or deleted UTF-8 character goes through shouldChangeTextInRange and, when accepted,
 * triggers textViewDidChange.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/TextViewDelegate.h"

namespace platform {

bool TextView::becomeFirstResponder() {
    MainThread::check("TextView::becomeFirstResponder");
    if (_editing) {
        return true;
    }
    // A non-editable view refuses to start editing, and this is checked before the delegate is
    // asked anything.
    if (!_editable) {
        return false;
    }
    auto keep = sharedAs<TextView>();
    if (auto listener = delegate(); listener && !listener->textViewShouldBeginEditing(*this)) {
        return false;
    }
    if (auto other = View::currentFirstResponder(); other && other.get() != this && !other->resignFirstResponder()) {
        return false;
    }
    _editing = true;
    View::setCurrentFirstResponder(keep);
    if (auto listener = delegate()) {
        listener->textViewDidBeginEditing(*this);
    }
    return true;
}

bool TextView::resignFirstResponder() {
    if (!_editing) {
        return true;
    }
    auto keep = sharedAs<TextView>();
    if (auto listener = delegate(); listener && !listener->textViewShouldEndEditing(*this)) {
        return false;
    }
    _editing = false;
    if (View::currentFirstResponder().get() == this) {
        View::setCurrentFirstResponder(nullptr);
    }
    if (auto listener = delegate()) {
        listener->textViewDidEndEditing(*this);
    }
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    if (auto listener = delegate(); listener && !listener->shouldChangeTextInRange(*this, range, replacement)) {
        return false;
    }
    _text.replace(range.location, range.length, replacement);
    if (auto listener = delegate()) {
        listener->textViewDidChange(*this);
    }
    return true;
}

bool TextView::insertText(const std::string& text) {
    if (!_editing) {
        return false;
    }
    auto keep = sharedAs<TextView>();
    bool changed = false;
    // Also stops once editing ends, so a delegate that resigns the view partway through halts the
    // remaining characters.
    for (std::size_t i = 0; i < text.size() && _editing;) {
        std::size_t length = 1;
        // Extends over UTF-8 continuation bytes (top bits 10), so a multi-byte character such as
        // "é" is inserted as one replacement.
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        changed = replace(TextRange{_text.size(), 0}, text.substr(i, length)) || changed;
        i += length;
    }
    return changed;
}

bool TextView::deleteBackward() {
    if (!_editing || _text.empty()) {
        return false;
    }
    std::size_t length = 1;
    // Walks back from the end to the lead byte of the last character; the length < size bound
    // keeps the walk inside the text.
    while (length < _text.size() && (static_cast<unsigned char>(_text[_text.size() - length]) & 0xC0) == 0x80) {
        ++length;
    }
    return replace(TextRange{_text.size() - length, length}, "");
}

}  // namespace platform
