#pragma once

#include "platform/ui/ImageView.h"

// The framework's base for picture views: the platform's own, with nothing
// added, so that the application's picture views derive from the framework.
class GXUIImageView : public platform::ImageView {
public:
    using platform::ImageView::ImageView;
};
