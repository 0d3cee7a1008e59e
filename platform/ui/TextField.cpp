/*
 * Runs the text field's editing session and its typing. becomeFirstResponder asks the delegate,
 * has any other first responder resign, sets the editing flag and announces the start;
 * resignFirstResponder undoes each step. Typing, deleting and clearing each pass the delegate's
 * veto before changing the text and sending EditingChanged. Typing and deleting work in whole
 * UTF-8 characters.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/TextFieldDelegate.h"

namespace platform {

namespace {
// The characters of a UTF-8 text, whole.
std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        // A character is its lead byte plus each following byte whose top two bits are 10, the
        // UTF-8 continuation pattern; for example "é!" (C3 A9 21) splits into "é" and then "!".
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// Walks back from the end over continuation bytes to the lead byte: for "aé" it passes A9, stops
// at C3 and answers 2. The min gives 0 for an empty text, where the loop never runs.
std::size_t lastCharacterLength(const std::string& text) {
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80) {
        ++length;
    }
    return std::min(length, text.size());
}
}  // namespace

bool TextField::becomeFirstResponder() {
    MainThread::check("TextField::becomeFirstResponder");
    if (_editing) {
        return true;
    }
    if (!isEnabled()) {
        return false;
    }
    // Taken before any callback, so the field outlives delegate code that might release it; it is
    // also the shared pointer stored as the current first responder.
    auto keep = sharedAs<TextField>();
    if (auto listener = delegate(); listener && !listener->textFieldShouldBeginEditing(*this)) {
        return false;
    }
    if (auto other = View::currentFirstResponder(); other && other.get() != this) {
        if (!other->resignFirstResponder()) {
            return false;
        }
    }
    _editing = true;
    View::setCurrentFirstResponder(keep);
    // This clearing sends no EditingChanged and never asks the delegate's should-change.
    if (_clearsOnBeginEditing) {
        _text.clear();
    }
    if (auto listener = delegate()) {
        listener->textFieldDidBeginEditing(*this);
    }
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!_editing) {
        return true;
    }
    auto keep = sharedAs<TextField>();
    if (auto listener = delegate(); listener && !listener->textFieldShouldEndEditing(*this)) {
        return false;
    }
    _editing = false;
    if (View::currentFirstResponder().get() == this) {
        View::setCurrentFirstResponder(nullptr);
    }
    if (auto listener = delegate()) {
        listener->textFieldDidEndEditing(*this);
    }
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
    return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    if (auto listener = delegate(); listener && !listener->shouldChangeCharactersInRange(*this, range, replacement)) {
        return false;
    }
    _text.replace(range.location, range.length, replacement);
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (!_editing) {
        return false;
    }
    auto keep = sharedAs<TextField>();
    bool changed = false;
    for (const auto& character : charactersOf(text)) {
        // Each character is a separate replace, so the delegate can accept some and refuse others.
        // Because replace sits on the left of the ||, it runs every time, and changed becomes true
        // if any character was accepted.
        changed = replace(TextRange{_text.size(), 0}, character) || changed;
    }
    return changed;
}

bool TextField::deleteBackward() {
    if (!_editing || _text.empty()) {
        return false;
    }
    std::size_t length = lastCharacterLength(_text);
    return replace(TextRange{_text.size() - length, length}, "");
}

bool TextField::pressReturn() {
    if (!_editing) {
        return false;
    }
    auto keep = sharedAs<TextField>();
    bool answer = true;
    if (auto listener = delegate()) {
        answer = listener->textFieldShouldReturn(*this);
    }
    if (answer) {
        sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
    }
    return answer;
}

bool TextField::clear() {
    if (auto listener = delegate(); listener && !listener->textFieldShouldClear(*this)) {
        return false;
    }
    _text.clear();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    return true;
}

}  // namespace platform
