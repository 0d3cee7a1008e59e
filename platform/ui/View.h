#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Object.h"

namespace platform {

class Image;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// A rectangle on the screen with a look of its own and subviews in front of it.
// Frames are in points in the superview's coordinates. A view owns its
// subviews; its superview is not owned (the superview forgets it when it lets
// go of it or goes away).
class View : public Object {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // Geometry.
    const Rect& frame() const { return _frame; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return Rect(_boundsOrigin, _frame.size); }
    void setBounds(const Rect& bounds);  // keeps the centre
    Point center() const { return Point{_frame.midX(), _frame.midY()}; }
    void setCenter(Point center);

    // Identity and look.
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isHidden() const { return _hidden; }
    virtual void setHidden(bool hidden);
    double alpha() const { return _alpha; }
    void setAlpha(double alpha) { _alpha = alpha; }
    const std::optional<Color>& backgroundColor() const { return _backgroundColor; }
    virtual void setBackgroundColor(const Color& color);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius) { _cornerRadius = radius; }
    bool clipsToBounds() const { return _clipsToBounds; }
    void setClipsToBounds(bool clips) { _clipsToBounds = clips; }
    ContentMode contentMode() const { return _contentMode; }
    void setContentMode(ContentMode mode) { _contentMode = mode; }
    bool isUserInteractionEnabled() const { return _userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { _userInteractionEnabled = enabled; }
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    int autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(int mask) { _autoresizingMask = mask; }

    // The hierarchy: subviews from back to front.
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first, back to front) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    std::shared_ptr<Window> window() const;

    // Layout: setNeedsLayout asks for layoutSubviews at the next layout pass
    // (the next turn of the run loop, or before the screen is read).
    void setNeedsLayout();
    bool needsLayout() const { return _needsLayout; }
    void layoutIfNeeded();  // this view and its subviews, now
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return _frame.size; }
    void sizeToFit();
    // Called on the superview when a subview's size changed (its frame, its
    // bounds, sizeToFit), for views that place their subviews themselves.
    virtual void subviewDidChangeSize(View& subview) {}

    // Drawing: drawRect runs in a display pass for views in a window that asked
    // for it. Pictures drawn into the view are remembered for screen dumps.
    void setNeedsDisplay();
    bool needsDisplay() const { return _needsDisplay; }
    void displayIfNeeded();
    virtual void drawRect(const Rect& rect) {}
    struct DrawnImage {
        std::string name;
        Rect rect;
    };
    const std::vector<DrawnImage>& drawnImages() const { return _drawnImages; }
    int displayCount() const { return _displayCount; }

    // Coordinates: a rectangle of this view in the window's coordinates.
    Rect convertRectToWindow(const Rect& rect) const;
    Rect frameInWindow() const;

    // First responder (text input); views that take none answer false.
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
    bool endEditing(bool force);  // resigns the first responder among its descendants
    // The view taking typed text now, if any (text fields and text views).
    static std::shared_ptr<View> currentFirstResponder();
    static void setCurrentFirstResponder(const std::shared_ptr<View>& view);

    // Called when the view joined or left a superview or a window.
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

    // The kind of view for screen dumps ("view", "label", "button"…).
    virtual std::string kindName() const { return "view"; }
    // A view of a kind the screen dumps do not know may describe itself in one
    // line ("web view \"http://…\""); empty for plain containers.
    virtual std::string textTreeLine() const { return ""; }

    // Animations take effect at once; the completion runs at the next turn of
    // the run loop, as after a finished animation.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = {});
    static void beginAnimations() {}
    static void setAnimationDuration(double) {}
    static void commitAnimations() {}

    // Runs a layout and display pass over every window now.
    static void layoutAndDisplayAllWindows();

    // Where pictures drawn during this view's drawRect are recorded.
    std::vector<DrawnImage>& drawnImagesForDrawing();

protected:
    // Scroll views move their content by moving the bounds' origin.
    void setBoundsOrigin(Point origin) { _boundsOrigin = origin; }

private:
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void detach();
    void notifyWindowChange(const std::shared_ptr<Window>& before);

    Rect _frame;
    Point _boundsOrigin;
    int _tag = 0;
    bool _hidden = false;
    double _alpha = 1;
    std::optional<Color> _backgroundColor;
    double _cornerRadius = 0;
    bool _clipsToBounds = false;
    ContentMode _contentMode = ContentMode::ScaleToFill;
    bool _userInteractionEnabled = true;
    bool _opaque = true;
    int _autoresizingMask = 0;

    View* _superview = nullptr;
    std::vector<std::shared_ptr<View>> _subviews;

    bool _needsLayout = true;
    bool _needsDisplay = true;
    int _displayCount = 0;
    std::vector<DrawnImage> _drawnImages;
};

}  // namespace platform
