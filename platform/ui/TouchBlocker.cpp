#include "platform/ui/TouchBlocker.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
bool takesTouches(const View& view) {
    for (const View* current = &view; current; current = current->superview().get()) {
        if (!current->isUserInteractionEnabled()) {
            return false;
        }
    }
    return true;
}
}  // namespace

std::shared_ptr<View> TouchBlocker::coverInFrontOf(const View& view) {
    auto window = view.window();
    if (!window) {
        return nullptr;
    }
    Rect screen = window->interfaceBounds();
    // Visible views come parents first, each parent's subviews back to front:
    // after the view itself, whatever is not inside it lies in front of it.
    bool passed = false;
    std::shared_ptr<View> cover;
    for (const auto& candidate : ViewFinder::visibleViews(window)) {
        if (candidate.get() == &view) {
            passed = true;
            continue;
        }
        if (!passed || candidate->isDescendantOfView(&view)) {
            continue;
        }
        if (takesTouches(*candidate) && ViewFinder::visibleRect(*candidate) == screen) {
            cover = candidate;
        }
    }
    return cover;
}

bool TouchBlocker::blocks(const View& view) { return coverInFrontOf(view) != nullptr; }

}  // namespace platform
