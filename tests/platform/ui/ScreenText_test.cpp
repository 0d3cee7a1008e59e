// What the text dump leaves out: views behind an opaque sibling in front of
// them, and views off screen (a long strip in a scroll view shows a few).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ToolkitFixture.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// The 320 by 480 window is made key in SetUp. Tests add views to it and read the dump for this
// window only.
class ScreenTextTest : public ToolkitTest {
protected:
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));

    void SetUp() override { window->makeKeyAndVisible(); }

    static std::shared_ptr<Label> label(const std::string& text, const Rect& frame) {
        auto made = std::make_shared<Label>(frame);
        made->setText(text);
        return made;
    }

    // Searches for a label line with exactly this text. The closing quote is part of the search,
    // so a label reading "Underline" would not count as "Under".
    bool shows(const std::string& text) {
        return ScreenText::describe(window).find("label \"" + text + "\"") != std::string::npos;
    }
};

// One arrangement of a cover view over the label: its frame, optional background colour, alpha,
// hidden flag, whether it is added after the label, and whether the label must still appear in the
// dump.
struct CoverCase {
    const char* what;
    Rect frame;
    std::optional<Color> colour;
    double alpha = 1;
    bool hidden = false;
    bool inFront = true;
    bool labelShows;
};

TEST_F(ScreenTextTest, AViewIsLeftOutOnlyWhenAnOpaqueViewInFrontHoldsAllOfIt) {
    // The label spans x 20 to 120 and y 100 to 130. The large cover (0, 80, 200, 100) spans x 0 to
    // 200 and y 80 to 180, so it holds the label entirely. The cover starting at x 70 holds only
    // 70 to 120, half the label's width, so the label stays in the dump.
    const Rect under(20, 100, 100, 30);
    const CoverCase cases[] = {
        {"opaque, in front, around it", Rect(0, 80, 200, 100), Color::whiteColor(), 1, false, true, false},
        {"exactly its frame", under, Color::whiteColor(), 1, false, true, false},
        {"opaque, in front, over half of it", Rect(70, 80, 200, 100), Color::whiteColor(), 1, false, true, true},
        {"opaque, but behind it", Rect(0, 80, 200, 100), Color::whiteColor(), 1, false, false, true},
        {"a see-through colour", Rect(0, 80, 200, 100), Color(1, 1, 1, 0.5), 1, false, true, true},
        {"a see-through view", Rect(0, 80, 200, 100), Color::whiteColor(), 0.5, false, true, true},
        {"hidden", Rect(0, 80, 200, 100), Color::whiteColor(), 1, true, true, true},
        {"no background colour", Rect(0, 80, 200, 100), std::nullopt, 1, false, true, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        auto cover = std::make_shared<View>(example.frame);
        if (example.colour) {
            cover->setBackgroundColor(*example.colour);
        }
        cover->setAlpha(example.alpha);
        cover->setHidden(example.hidden);
        auto text = label("Under", under);
        // The view added second lies in front, so the order of these two calls decides which view
        // is in front.
        window->addSubview(example.inFront ? text : cover);
        window->addSubview(example.inFront ? cover : text);
        EXPECT_EQ(shows("Under"), example.labelShows) << ScreenText::describe(window);
        // Both views are removed so the next case starts from an empty window.
        text->removeFromSuperview();
        cover->removeFromSuperview();
    }
}

// A strip far wider than the screen: what is scrolled into view is written,
// in order, what an opaque view in front holds is not, and nothing off screen.
TEST_F(ScreenTextTest, AStripShowsWhatIsScrolledIntoViewAndNotCovered) {
    // Clipping keeps labels outside the strip's 320-point width from being written as on screen.
    auto strip = std::make_shared<ScrollView>(Rect(0, 64, 320, 40));
    strip->setClipsToBounds(true);
    constexpr int buttons = 5000;
    for (int index = 0; index < buttons; ++index) {
        strip->addSubview(label("Kategori " + std::to_string(index), Rect(index * 100.0, 0, 100, 40)));
    }
    strip->setContentSize(Size{buttons * 100.0, 40});
    // The covers are added after the labels, so each one lies in front of the label at the same
    // index.
    for (int covered : {1, 40, 4000}) {
        auto cover = std::make_shared<View>(Rect(covered * 100.0, 0, 100, 40));
        cover->setBackgroundColor(Color::whiteColor());
        strip->addSubview(cover);
    }
    window->addSubview(strip);

    // At offset 3900 the strip shows x 3900 to 4220: labels 39, 40, 41 and the start of 42. Label
    // 40 is covered, and 43 starts at 4300, past the edge.
    strip->setContentOffset(Point{3900, 0});  // Kategori 39 to 42 in view
    std::string text = ScreenText::describe(window);
    EXPECT_NE(text.find("label \"Kategori 39\"\nlabel \"Kategori 41\"\nlabel \"Kategori 42\"\n"), std::string::npos)
        << text;
    for (const char* absent : {"Kategori 38\"", "Kategori 40\"", "Kategori 43\"", "Kategori 4000\"", "Kategori 1\""}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;
    }

    // At offset 0 labels 0 to 3 are in view, and the cover at index 1 hides Kategori 1.
    strip->setContentOffset(Point{0, 0});
    text = ScreenText::describe(window);
    EXPECT_NE(text.find("label \"Kategori 0\"\nlabel \"Kategori 2\"\nlabel \"Kategori 3\"\n"), std::string::npos)
        << text;
}

}  // namespace
