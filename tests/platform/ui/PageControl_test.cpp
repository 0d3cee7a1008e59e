/*
 * Checks a page control through a block target registered for ValueChanged, which records the
 * current page each time a tap changes it. The expectations trace how taps wrap around and how the
 * page count clamps the current page.
 */
#include "platform/ui/PageControl.h"

#include <memory>
#include <vector>

#include "ToolkitFixture.h"

using namespace platform;

class PageControlTest : public ToolkitTest {};

TEST_F(PageControlTest, DotsChooseAPageAndTellTheirTargets) {
    auto dots = std::make_shared<PageControl>(Rect(0, 0, 320, 20));
    std::vector<int> told;
    dots->addTarget(TargetAction::block([&](const std::shared_ptr<Object>& sender) {
                        told.push_back(std::dynamic_pointer_cast<PageControl>(sender)->currentPage());
                    }),
                    ControlEvents::ValueChanged);
    dots->setNumberOfPages(3);
    // The text line shows the current page counted from one, over the number of pages.
    EXPECT_EQ(dots->textTreeLine(), "page dots 1/3");

    EXPECT_TRUE(dots->tapDot(2));
    EXPECT_FALSE(dots->tapDot(3)) << "no such page";
    EXPECT_FALSE(dots->tapDot(-1));
    dots->tapped();  // past the last: back to the first
    dots->tapped();
    // The first 2 comes from tapDot(2), and the refused taps on 3 and -1 told nothing. The next
    // tap moves past the last page and wraps to 0, and the one after that gives 1.
    EXPECT_EQ(told, (std::vector<int>{2, 0, 1}));

    dots->setNumberOfPages(1);
    EXPECT_EQ(dots->currentPage(), 0) << "the current page stays within the pages";
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 0);
    dots->setNumberOfPages(0);
    dots->tapped();
    EXPECT_EQ(told.size(), 3u) << "no pages, nothing to tell";
    EXPECT_EQ(dots->textTreeLine(), "");
}
