#pragma once

#include "platform/ui/Button.h"

// The framework's base for buttons: the platform's own, with nothing added, so
// that the application's buttons derive from the framework.
class GXUIButton : public platform::Button {
public:
    using platform::Button::Button;
};
