#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class TextView;

// Hears a text view being edited and may refuse changes (a return key arrives
// as "\n"). Ranges count bytes of the UTF-8 text.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    virtual bool textViewShouldBeginEditing(TextView& textView) { return true; }
    virtual void textViewDidBeginEditing(TextView& textView) {}
    virtual bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) { return true; }
    virtual void textViewDidChange(TextView& textView) {}
    virtual bool textViewShouldEndEditing(TextView& textView) { return true; }
    virtual void textViewDidEndEditing(TextView& textView) {}
};

}  // namespace platform
