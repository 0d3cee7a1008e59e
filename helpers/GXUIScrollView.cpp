/*
 * Builds scroll views from an explicit frame or from a GXHeaderFrame kind. A kind's frame depends
 * on the header height taken from the GXDefines dictionary.
 */
#include "helpers/GXUIScrollView.h"

#include "helpers/GXDefines.h"

GXUIScrollView::GXUIScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {}

// The frame is set in the body, where _defines and _definesFetched are already initialized,
// because getHeaderHeight goes through defines().
GXUIScrollView::GXUIScrollView(GXHeaderFrame::Kind frame) { setFrame(GXHeaderFrame::frame(frame, getHeaderHeight())); }

std::shared_ptr<GXUIScrollView> GXUIScrollView::withMainFrameFull() {
    return std::make_shared<GXUIScrollView>(GXHeaderFrame::Kind::MainFrameFull);
}

std::shared_ptr<GXUIScrollView> GXUIScrollView::withMainFrameBelowSegmentedMenu() {
    return std::make_shared<GXUIScrollView>(GXHeaderFrame::Kind::MainFrameBelowSegmentedMenu);
}

std::shared_ptr<GXUIScrollView> GXUIScrollView::withSegmentedMenuFrame() {
    return std::make_shared<GXUIScrollView>(GXHeaderFrame::Kind::SegmentedMenuFrame);
}

// Fetched on first use only; later calls return the stored value without asking GXDefines again.
const platform::Value& GXUIScrollView::defines() {
    if (!_definesFetched) {
        _defines = GXDefines::sharedGXDefines()->getDefines();
        _definesFetched = true;
    }
    return _defines;
}

double GXUIScrollView::getHeaderHeight() { return GXHeaderFrame::headerHeight(defines()); }
