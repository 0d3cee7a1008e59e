/*
 * Builds plain views from an explicit frame or from a GXHeaderFrame kind, whose frame needs the
 * header height from the GXDefines dictionary.
 */
#include "helpers/GXUIView.h"

#include "helpers/GXDefines.h"

GXUIView::GXUIView(const platform::Rect& frame) : platform::View(frame) {}

// Runs in the body so the members used by defines() are initialized before getHeaderHeight reads
// them.
GXUIView::GXUIView(GXHeaderFrame::Kind frame) { setFrame(GXHeaderFrame::frame(frame, getHeaderHeight())); }

std::shared_ptr<GXUIView> GXUIView::withMainFrameFull() {
    return std::make_shared<GXUIView>(GXHeaderFrame::Kind::MainFrameFull);
}

std::shared_ptr<GXUIView> GXUIView::withMainFrameBelowSegmentedMenu() {
    return std::make_shared<GXUIView>(GXHeaderFrame::Kind::MainFrameBelowSegmentedMenu);
}

std::shared_ptr<GXUIView> GXUIView::withSegmentedMenuFrame() {
    return std::make_shared<GXUIView>(GXHeaderFrame::Kind::SegmentedMenuFrame);
}

// Asks GXDefines once; every later call returns the stored value.
const platform::Value& GXUIView::defines() {
    if (!_definesFetched) {
        _defines = GXDefines::sharedGXDefines()->getDefines();
        _definesFetched = true;
    }
    return _defines;
}

double GXUIView::getHeaderHeight() { return GXHeaderFrame::headerHeight(defines()); }
