#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class TextField;

// Hears a text field being edited and may refuse changes. Ranges count bytes
// of the UTF-8 text.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
    virtual void textFieldDidBeginEditing(TextField& textField) {}
    virtual bool shouldChangeCharactersInRange(TextField& textField, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldEndEditing(TextField& textField) { return true; }
    virtual void textFieldDidEndEditing(TextField& textField) {}
    virtual bool textFieldShouldClear(TextField& textField) { return true; }
    virtual bool textFieldShouldReturn(TextField& textField) { return true; }
};

}  // namespace platform
