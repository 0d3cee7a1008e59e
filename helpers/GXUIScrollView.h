#pragma once

#include <memory>

#include "helpers/GXHeaderFrame.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ScrollView.h"

// The framework's base for scroll views: frames that leave room for the header
// strip as defines.plist says (GXHeaderFrame). The defines are fetched from
// GXDefines when first needed.
class GXUIScrollView : public platform::ScrollView {
public:
    explicit GXUIScrollView(const platform::Rect& frame);
    explicit GXUIScrollView(GXHeaderFrame::Kind frame);

    static std::shared_ptr<GXUIScrollView> withMainFrameFull();
    static std::shared_ptr<GXUIScrollView> withMainFrameBelowSegmentedMenu();
    static std::shared_ptr<GXUIScrollView> withSegmentedMenuFrame();

    double getHeaderHeight();
    const platform::Value& defines();

private:
    platform::Value _defines;
    bool _definesFetched = false;
};
