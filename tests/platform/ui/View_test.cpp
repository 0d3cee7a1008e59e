/*
 * Tests of the View type: who owns whom in the view tree, how subviews are ordered and moved, and
 * how tags are looked up. They also check frame, center and window coordinates, layout and drawing
 * deferred to a run-loop turn, visibility under hidden, alpha and clipping, animations, and the
 * main-thread check. Each test builds its own small tree, and only the ones that need a window
 * make one. The ViewTest fixture comes from ToolkitTest, so the run loop and Interaction helpers
 * are ready before any test body runs.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <thread>

#include "ToolkitFixture.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Counts layout and draw passes so the tests can see how many happen in one run-loop turn; when it
// has a picture, it draws it into a fixed rect so the recorded rect can be compared.
class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    void drawRect(const Rect&) override {
        ++draws;
        if (picture) {
            picture->drawInRect(1, 2, 3, 4);
        }
    }
    int layouts = 0;
    int draws = 0;
    std::shared_ptr<Image> picture;
};

// A one-pixel image whose only role is its name, which drawnImages reports back after drawing.
std::shared_ptr<Image> namedPicture(const std::string& name) {
    auto image = std::make_shared<Image>(1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
    image->setName(name);
    return image;
}

}  // namespace

class ViewTest : public ToolkitTest {};

TEST_F(ViewTest, ChildrenAreOwnedAndParentsAreNot) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    std::weak_ptr<View> child;
    {
        auto made = std::make_shared<View>(Rect(10, 10, 20, 20));
        parent->addSubview(made);
        child = made;
    }
    ASSERT_FALSE(child.expired()) << "the superview keeps its subviews";
    EXPECT_EQ(child.lock()->superview(), parent);

    auto orphan = child.lock();
    // Dropping the last reference to the parent frees it even though the child still exists, so
    // the child's link up is not an owning one and reads back as null.
    parent.reset();
    EXPECT_EQ(orphan->superview(), nullptr) << "a subview does not keep its superview";

    auto other = std::make_shared<View>();
    other->addSubview(orphan);
    // other now owns the view alone; removing it from other releases the last owner, which the
    // weak pointer observes as expired.
    orphan.reset();
    ASSERT_FALSE(child.expired());
    child.lock()->removeFromSuperview();
    EXPECT_TRUE(child.expired()) << "removed and held by nobody, it is released";
}

TEST_F(ViewTest, SubviewsKeepTheirOrderAndMove) {
    auto parent = std::make_shared<View>();
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto c = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 puts c behind a and b, giving c, a, b; bringing c to the front gives a, b, c, and
    // sending b to the back gives b, a, c.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    parent->bringSubviewToFront(c);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));

    auto elsewhere = std::make_shared<View>();
    // Adding a to another view takes it out of parent first, so parent is left with b and c.
    elsewhere->addSubview(a);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, c})) << "a view has one superview";
    // elsewhere already holds a, so making elsewhere a child of a would form a loop; the call is
    // refused and a stays without subviews.
    a->addSubview(elsewhere);
    EXPECT_TRUE(a->subviews().empty()) << "a view cannot contain its own ancestor";
}

// deep and second both carry tag 123. deep is returned because first was added before second and
// is searched down through its children before second is reached. Tag 7 matches nothing and gives
// null.
TEST_F(ViewTest, TagsAreFoundDepthFirst) {
    auto root = std::make_shared<View>();
    auto first = std::make_shared<View>();
    auto deep = std::make_shared<View>();
    auto second = std::make_shared<View>();
    first->addSubview(deep);
    root->addSubview(first);
    root->addSubview(second);
    deep->setTag(123);
    second->setTag(123);
    first->setTag(2);
    EXPECT_EQ(root->viewWithTag(123), deep);
    EXPECT_EQ(root->viewWithTag(2), first);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST_F(ViewTest, GeometryAndWindowCoordinates) {
    auto window = std::make_shared<Window>();
    auto outer = std::make_shared<View>(Rect(10, 20, 200, 200));
    auto inner = std::make_shared<View>(Rect(5, 5, 50, 40));
    outer->addSubview(inner);
    window->addSubview(outer);
    // The frame in the window adds each ancestor's origin: (10 + 5, 20 + 5) = (15, 25), size
    // unchanged.
    EXPECT_EQ(inner->frameInWindow(), Rect(15, 25, 50, 40));
    // The center is origin plus half the size: (5 + 25, 5 + 20) = (30, 25).
    EXPECT_EQ(inner->center(), (Point{30, 25}));
    // Setting the center moves the origin to (100 - 25, 100 - 20) = (75, 80); the bounds keep
    // origin 0 and the same size.
    inner->setCenter(Point{100, 100});
    EXPECT_EQ(inner->frame(), Rect(75, 80, 50, 40));
    EXPECT_EQ(inner->bounds(), Rect(0, 0, 50, 40));
    EXPECT_EQ(inner->window(), window);
    // A window made without a rect gets a 320 by 480 frame.
    EXPECT_EQ(window->frame(), Rect(0, 0, 320, 480));
}

TEST_F(ViewTest, LayoutAndDrawingHappenOncePerPassInAWindow) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto view = std::make_shared<CountingView>(Rect(0, 0, 10, 10));
    view->picture = namedPicture("bg_navbar.png");
    auto detached = std::make_shared<CountingView>(Rect(0, 0, 10, 10));
    window->addSubview(view);
    // Two layout requests before a turn collapse into a single layoutSubviews call.
    view->setNeedsLayout();
    view->setNeedsLayout();
    view->setNeedsDisplay();
    EXPECT_EQ(view->layouts, 0) << "nothing before the run loop turns";
    // One run-loop turn performs the pending layout and drawing; drawnImages then reports the
    // picture's name and the rect drawRect gave it.
    RunLoop::main().runOnce(0);
    EXPECT_EQ(view->layouts, 1);
    EXPECT_EQ(view->draws, 1);
    ASSERT_EQ(view->drawnImages().size(), 1u);
    EXPECT_EQ(view->drawnImages()[0].name, "bg_navbar.png");
    EXPECT_EQ(view->drawnImages()[0].rect, Rect(1, 2, 3, 4));

    // detached was never added to a window, so a display pass over all windows never reaches it
    // however it is marked.
    detached->setNeedsDisplay();
    View::layoutAndDisplayAllWindows();
    EXPECT_EQ(detached->draws, 0) << "a view in no window is not drawn";
}

TEST_F(ViewTest, VisibilityFollowsHiddenAlphaAndClipping) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto clip = std::make_shared<View>(Rect(0, 0, 100, 100));
    clip->setClipsToBounds(true);
    auto inside = std::make_shared<Label>(Rect(10, 10, 50, 20));
    // At x 150 this label lies wholly outside its 100-point-wide clipping parent, so it counts as
    // not visible and is not found by its text.
    auto outside = std::make_shared<Label>(Rect(150, 10, 50, 20));
    inside->setText("in");
    outside->setText("out");
    clip->addSubview(inside);
    clip->addSubview(outside);
    window->addSubview(clip);
    EXPECT_TRUE(ViewFinder::isVisible(*inside));
    EXPECT_FALSE(ViewFinder::isVisible(*outside));
    EXPECT_EQ(ViewFinder::viewWithText("in"), inside);
    EXPECT_EQ(ViewFinder::viewWithText("out"), nullptr);
    // Alpha 0 or hidden on an ancestor hides every descendant; each is put back before the next
    // check.
    clip->setAlpha(0);
    EXPECT_FALSE(ViewFinder::isVisible(*inside));
    clip->setAlpha(1);
    clip->setHidden(true);
    EXPECT_FALSE(ViewFinder::isVisible(*inside));
    clip->setHidden(false);
    EXPECT_EQ(ViewFinder::firstViewOfClass<Label>(), inside);
    // Two Labels exist, so a count of one shows the clipped label is skipped.
    EXPECT_EQ(ViewFinder::viewsOfClass<Label>().size(), 1u);
}

TEST_F(ViewTest, AnimationsApplyAtOnceAndCompleteAtTheNextTurn) {
    auto view = std::make_shared<View>();
    bool completed = false;
    // The changes in the block take effect at once; the completion runs only on a later run-loop
    // turn, with finished true.
    View::animateWithDuration(0.3, [&] { view->setAlpha(0.5); }, [&](bool finished) { completed = finished; });
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_FALSE(completed);
    Interaction::settle();
    EXPECT_TRUE(completed);
}

using ViewDeathTest = ViewTest;

TEST_F(ViewDeathTest, UseFromAnotherThreadStopsWithAMessage) {
    // The threadsafe style runs the death-test body in a freshly started child, where
    // adoptCurrentThread marks that child's thread as the main one; making a View on the worker
    // must then abort with the expected message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RunLoop::main().adoptCurrentThread();
            std::thread worker([] { std::make_shared<View>(); });
            worker.join();
        },
        "View must be called on the main thread");
}
