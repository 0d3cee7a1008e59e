/*
 * Finds on-screen views by walking the view tree below a root, or below the key window after a
 * layout pass. visibleRect decides visibility by walking up the superview chain. visibleViews
 * collects views in pre-order, and the text, tag and class lookups filter that list.
 */
#include "platform/ui/ViewFinder.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
std::shared_ptr<View> rootOrKeyWindow(const std::shared_ptr<View>& root) {
    if (root) {
        return root;
    }
    // Frames are brought up to date before the key window is searched; a given root is searched as
    // it stands.
    View::layoutAndDisplayAllWindows();
    return Application::sharedApplication()->keyWindow();
}

void collectVisible(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& found) {
    // An invisible view ends the walk there, so its subviews are not visited even if they lie
    // outside it.
    if (!ViewFinder::isVisible(*view)) {
        return;
    }
    found.push_back(view);
    for (const auto& subview : view->subviews()) {
        collectVisible(subview, found);
    }
}
}  // namespace

std::string ViewFinder::textOf(const View& view) {
    if (auto label = dynamic_cast<const Label*>(&view)) {
        return label->text();
    }
    if (auto button = dynamic_cast<const Button*>(&view)) {
        return button->currentTitle();
    }
    if (auto field = dynamic_cast<const TextField*>(&view)) {
        return field->text();
    }
    if (auto cell = dynamic_cast<const TableViewCell*>(&view)) {
        std::string joined;
        for (const auto& text : cell->visibleTexts()) {
            // Texts "A" and "B" give "A | B"; a single text has no separator.
            joined += (joined.empty() ? "" : " | ") + text;
        }
        return joined;
    }
    return "";
}

Rect ViewFinder::visibleRect(const View& view) {
    auto window = view.window();
    if (!window || !window->isVisible()) {
        return Rect();
    }
    Rect shown = view.frameInWindow();
    // A zero-size frame shows nothing, except for a window, which is judged by its own frame.
    if (shown.isEmpty() && !dynamic_cast<const Window*>(&view)) {
        return Rect();
    }
    for (const View* current = &view; current; current = current->superview().get()) {
        // An alpha of 0.01 or less counts as transparent, on this view or on any ancestor.
        if (current->isHidden() || current->alpha() <= 0.01) {
            return Rect();
        }
        const View* parent = current->superview().get();
        // Each clipping ancestor trims the rect to its own frame in window coordinates.
        if (parent && parent->clipsToBounds()) {
            shown = shown.intersection(parent->frameInWindow());
        }
    }
    if (dynamic_cast<const Window*>(&view)) {
        return view.frame();
    }
    return shown.intersection(window->interfaceBounds());
}

bool ViewFinder::isVisible(const View& view) { return !visibleRect(view).isEmpty(); }

std::vector<std::shared_ptr<View>> ViewFinder::visibleViews(const std::shared_ptr<View>& root) {
    std::vector<std::shared_ptr<View>> found;
    if (auto start = rootOrKeyWindow(root)) {
        collectVisible(start, found);
    }
    return found;
}

std::vector<std::shared_ptr<View>> ViewFinder::viewsWithText(const std::string& text,
                                                             const std::shared_ptr<View>& root) {
    std::vector<std::shared_ptr<View>> found;
    for (const auto& view : visibleViews(root)) {
        if (dynamic_cast<TableViewCell*>(view.get())) {
            continue;  // found through its labels
        }
        if (textOf(*view) == text) {
            found.push_back(view);
        }
    }
    return found;
}

std::shared_ptr<View> ViewFinder::viewWithText(const std::string& text, const std::shared_ptr<View>& root) {
    auto found = viewsWithText(text, root);
    return found.empty() ? nullptr : found.back();  // the frontmost
}

std::shared_ptr<View> ViewFinder::viewWithTag(int tag, const std::shared_ptr<View>& root) {
    // Returns the first match in pre-order, so an ancestor wins over its subviews and earlier
    // siblings win over later ones.
    for (const auto& view : visibleViews(root)) {
        if (view->tag() == tag) {
            return view;
        }
    }
    return nullptr;
}

}  // namespace platform
