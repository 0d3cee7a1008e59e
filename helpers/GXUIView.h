#pragma once

#include <memory>

#include "helpers/GXHeaderFrame.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

// The framework's base for views: frames that leave room for the header
// strip as defines.plist says (GXHeaderFrame). The defines are fetched from
// GXDefines when first needed.
class GXUIView : public platform::View {
public:
    explicit GXUIView(const platform::Rect& frame);
    explicit GXUIView(GXHeaderFrame::Kind frame);

    static std::shared_ptr<GXUIView> withMainFrameFull();
    static std::shared_ptr<GXUIView> withMainFrameBelowSegmentedMenu();
    static std::shared_ptr<GXUIView> withSegmentedMenuFrame();

    double getHeaderHeight();
    const platform::Value& defines();

private:
    platform::Value _defines;
    bool _definesFetched = false;
};
