/*
 * Keeps a tree of views in which each view owns its subviews through shared_ptr and points back to
 * its superview through a raw pointer, and drives a lazy layout and display pass. setNeedsLayout,
 * setNeedsDisplay and joining a window set flags and schedule a single pass on the main run loop.
 * That pass lays out every window and then runs displayIfNeeded down each tree. attach and detach
 * keep _subviews and _superview in step, and a move announces didMoveToSuperview and, when the
 * window changes, didMoveToWindow down the moved subtree. While a view draws, pictures drawn
 * through Image are recorded in that view's drawnImages.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/foundation/Image.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {

// Requests made before a scheduled pass runs are folded into that pass instead of posting another.
bool passScheduled = false;
// The view whose drawRect is running, so the image handler knows where to record; nested displays
// save and restore it.
View* currentlyDrawing = nullptr;

void schedulePass() {
    if (passScheduled) {
        return;
    }
    passScheduled = true;
    RunLoop::main().post([] {
        // Cleared before the pass runs, so needs raised during layout or drawing schedule another
        // pass rather than being lost.
        passScheduled = false;
        View::layoutAndDisplayAllWindows();
    });
}

// Installed once, lazily on the first display. Images drawn outside any drawRect are not recorded.
void installDrawHandler() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    Image::setDrawHandler([](const Image& image, double x, double y, double width, double height) {
        if (currentlyDrawing) {
            currentlyDrawing->drawnImagesForDrawing().push_back({image.name(), Rect(x, y, width, height)});
        }
    });
}

void displayTree(View& view) {
    view.displayIfNeeded();
    // The subview list is copied before recursing, so a drawRect that changes the hierarchy does
    // not disturb the loop.
    auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        displayTree(*subview);
    }
}

}  // namespace

View::View() { MainThread::check("View"); }

View::View(const Rect& frame) : _frame(frame) { MainThread::check("View"); }

// Each subview's raw back pointer is cleared, so a subview kept alive by other owners does not
// point at a destroyed view.
View::~View() {
    for (const auto& subview : _subviews) {
        subview->_superview = nullptr;
    }
}

void View::setFrame(const Rect& frame) {
    // Only a size change marks layout and display and tells the superview; a pure move just stores
    // the frame.
    bool resized = frame.size != _frame.size;
    _frame = frame;
    if (resized) {
        setNeedsLayout();
        setNeedsDisplay();
        if (_superview) {
            _superview->subviewDidChangeSize(*this);
        }
    }
}

// The old centre is kept and the new size is framed around it. For example, a frame
// (10,10,100,100) has centre (60,60), and bounds of 40x20 then give the frame (40,50,40,20).
void View::setBounds(const Rect& bounds) {
    Point center = this->center();
    _boundsOrigin = bounds.origin;
    setFrame(Rect(center.x - bounds.width() / 2, center.y - bounds.height() / 2, bounds.width(), bounds.height()));
}

void View::setCenter(Point center) {
    // Only the origin moves, and unlike setFrame nothing is marked.
    _frame.origin = Point{center.x - _frame.width() / 2, center.y - _frame.height() / 2};
}

void View::setHidden(bool hidden) { _hidden = hidden; }

void View::setBackgroundColor(const Color& color) { _backgroundColor = color; }

std::shared_ptr<View> View::superview() const { return _superview ? _superview->sharedAs<View>() : nullptr; }

void View::addSubview(const std::shared_ptr<View>& view) {
    MainThread::check("View::addSubview");
    attach(view, _subviews.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    MainThread::check("View::insertSubview");
    attach(view, index);
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    // Null, the view itself and any ancestor of this view are refused, because adding one would
    // make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) {
        return;
    }
    auto before = view->window();
    auto keep = view;  // it may be held only by its old superview
    // For a reorder within the same superview, the index counts positions before removal, so an
    // index after the old position shifts down by one. For example, in [a,b,c], moving a to index
    // 2 removes it, lowers the index to 1 and gives [b,a,c].
    if (view->_superview == this) {
        std::size_t last = _subviews.size() - 1;
        // If the view is already at the requested place, or is already last when the end is asked
        // for, nothing changes and no callbacks run.
        if ((index >= last && _subviews.back() == view) || (index < _subviews.size() && _subviews[index] == view)) {
            return;  // already there
        }
        auto position = std::find(_subviews.begin(), _subviews.end(), view);
        std::size_t oldIndex = static_cast<std::size_t>(position - _subviews.begin());
        _subviews.erase(position);
        if (oldIndex < index) {
            --index;
        }
    } else if (view->_superview) {
        // A view moved from another superview leaves it without callbacks; only the announcements
        // below follow.
        view->detach();
    }
    // Out-of-range indexes clamp to the end, so insertSubview with a large index acts like
    // addSubview.
    index = std::min(index, _subviews.size());
    _subviews.insert(_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->_superview = this;
    view->didMoveToSuperview();
    // The window change is judged against the window from before the move, so a move within one
    // window notifies nothing.
    view->notifyWindowChange(before);
    setNeedsLayout();
}

void View::detach() {
    if (!_superview) {
        return;
    }
    auto& siblings = _superview->_subviews;
    auto position = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const std::shared_ptr<View>& sibling) { return sibling.get() == this; });
    _superview = nullptr;
    if (position != siblings.end()) {
        siblings.erase(position);  // may release this view: nothing after this line
    }
}

void View::removeFromSuperview() {
    MainThread::check("View::removeFromSuperview");
    if (!_superview) {
        return;
    }
    // A strong reference is held because detach may drop the last owner, and the callbacks
    // afterwards still need this view.
    auto keep = sharedAs<View>();
    auto before = window();
    detach();
    didMoveToSuperview();
    notifyWindowChange(before);
}

void View::notifyWindowChange(const std::shared_ptr<Window>& before) {
    auto after = window();
    if (after == before) {
        return;
    }
    // Walks the whole moved subtree depth first, copying each subview list before recursing.
    // Joining a window marks every view for layout and display and schedules a pass; leaving one
    // only sends didMoveToWindow.
    std::function<void(View&)> tell = [&](View& view) {
        if (after) {
            view._needsLayout = true;
            view._needsDisplay = true;
        }
        view.didMoveToWindow();
        auto subviews = view._subviews;
        for (const auto& subview : subviews) {
            tell(*subview);
        }
    };
    tell(*this);
    if (after) {
        schedulePass();
    }
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->_superview == this) {
        attach(view, _subviews.size());
    }
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->_superview == this) {
        attach(view, 0);
    }
}

bool View::isDescendantOfView(const View* view) const {
    // The view counts as its own descendant.
    for (const View* ancestor = this; ancestor; ancestor = ancestor->_superview) {
        if (ancestor == view) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (_tag == tag) {
        return sharedAs<View>();
    }
    for (const auto& subview : _subviews) {
        if (auto found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<Window> View::window() const {
    const View* top = this;
    while (top->_superview) {
        top = top->_superview;
    }
    // Only a tree whose root is a Window has a window; a detached subtree answers null.
    auto window = dynamic_cast<const Window*>(top);
    return window ? std::const_pointer_cast<Window>(window->sharedAs<Window>()) : nullptr;
}

void View::setNeedsLayout() {
    _needsLayout = true;
    // Outside any tree only the flag is set. attach and joining a window schedule the pass later.
    if (_superview || dynamic_cast<Window*>(this)) {
        schedulePass();
    }
}

void View::layoutIfNeeded() {
    MainThread::check("View::layoutIfNeeded");
    // keep holds the view alive in case layout removes it. The view lays itself out before its
    // subviews, so frames set by its layoutSubviews are in place when they lay out.
    auto keep = weak_from_this().lock();
    if (_needsLayout) {
        _needsLayout = false;
        layoutSubviews();
    }
    auto subviews = _subviews;
    for (const auto& subview : subviews) {
        subview->layoutIfNeeded();
    }
}

void View::sizeToFit() {
    Size size = sizeThatFits(_frame.size);
    setFrame(Rect(_frame.origin, size));
}

void View::setNeedsDisplay() {
    _needsDisplay = true;
    if (_superview || dynamic_cast<Window*>(this)) {
        schedulePass();
    }
}

void View::displayIfNeeded() {
    if (!_needsDisplay) {
        return;
    }
    installDrawHandler();
    // The flag is cleared before drawRect, so a drawRect that calls setNeedsDisplay is drawn again
    // in a later pass. Old pictures are dropped, so drawnImages shows only the latest drawing.
    _needsDisplay = false;
    _drawnImages.clear();
    View* outer = currentlyDrawing;
    currentlyDrawing = this;
    drawRect(bounds());
    currentlyDrawing = outer;
    ++_displayCount;
}

std::vector<View::DrawnImage>& View::drawnImagesForDrawing() { return _drawnImages; }

Rect View::convertRectToWindow(const Rect& rect) const {
    Rect converted = rect;
    // Each level's frame origin minus its bounds origin is added up to, but not including, the
    // root. For example, a rect at (5,5) in a view at (10,20) inside a window gives (15,25).
    for (const View* view = this; view && view->_superview; view = view->_superview) {
        converted = converted.offsetBy(view->_frame.x() - view->_boundsOrigin.x,
                                       view->_frame.y() - view->_boundsOrigin.y);
    }
    return converted;
}

Rect View::frameInWindow() const {
    if (!_superview) {
        return _frame;
    }
    return _superview->convertRectToWindow(_frame);
}

bool View::endEditing(bool force) {
    if (isFirstResponder()) {
        // A first responder answers whether it resigned, or true when forced. Otherwise every
        // subtree is asked without stopping at a refusal, and the result is true only if all
        // resigned.
        return resignFirstResponder() || force;
    }
    bool resigned = true;
    auto subviews = _subviews;
    for (const auto& subview : subviews) {
        resigned = subview->endEditing(force) && resigned;
    }
    return resigned;
}

namespace {
std::weak_ptr<View>& firstResponderSlot() {
    // Held weakly, so a responder that goes away stops being current without being cleared.
    static std::weak_ptr<View> slot;
    return slot;
}
}  // namespace

std::shared_ptr<View> View::currentFirstResponder() { return firstResponderSlot().lock(); }

void View::setCurrentFirstResponder(const std::shared_ptr<View>& view) { firstResponderSlot() = view; }

// The duration is ignored.
void View::animateWithDuration(double, const std::function<void()>& animations, std::function<void(bool)> completion) {
    if (animations) {
        animations();
    }
    if (completion) {
        RunLoop::main().post([completion = std::move(completion)] { completion(true); });
    }
}

void View::layoutAndDisplayAllWindows() {
    MainThread::check("View::layoutAndDisplayAllWindows");
    // Each window is laid out in full before it is displayed, so drawRect sees final frames.
    for (const auto& window : Window::windows()) {
        window->layoutIfNeeded();
        displayTree(*window);
    }
}

namespace {
// Clears the first responder at the shown stage of each reset.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "FirstResponder", SharedInstances::Stage::shown, [] { View::setCurrentFirstResponder(nullptr); });
}  // namespace

}  // namespace platform
