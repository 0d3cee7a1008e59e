/*
 * Tests the bounded page history that web views use. Pages are added in number order, and a helper
 * walks the indexes the history holds to list the kept addresses from oldest to newest. Adding
 * past the capacity drops from the oldest end, adding after moving back drops the forward part
 * first, and a capacity of zero still keeps one page.
 */
#include "platform/ui/WebHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// An entry with a numbered address and an empty second field; the tests only look at the request's
// address.
WebHistory::Entry pageEntry(int number) {
    return {URLRequest("http://m.vela.test/side-" + std::to_string(number) + ".html"), std::nullopt};
}

std::string addressAt(const WebHistory& history, int index) { return history.entry(index).request.URL(); }

std::string page(int number) { return pageEntry(number).request.URL(); }

// The addresses from the oldest kept to the newest.
std::vector<std::string> addresses(const WebHistory& history) {
    std::vector<std::string> all;
    // Reads indexes upward from 0 until holds reports false, so the list stops at the newest page
    // kept.
    for (int index = 0; history.holds(index); ++index) {
        all.push_back(addressAt(history, index));
    }
    return all;
}

}  // namespace

TEST(WebHistoryTest, PastItsCapacityTheOldestPagesGoAndTheNewestStayInOrder) {
    struct Case {
        int capacity;
        int pagesAdded;
        int oldestKept;
    };
    // Each case gives the oldest page that should survive. For example, capacity 3 with 4 pages
    // keeps pages 2 to 4. The last case keeps pages 901 to 1000, so defaultCapacity must be 100.
    for (Case c : {Case{3, 2, 1}, Case{3, 3, 1}, Case{3, 4, 2}, Case{3, 50, 48}, Case{1, 5, 5},
                   Case{WebHistory::defaultCapacity, 1000, 901}}) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", " + std::to_string(c.pagesAdded) + " pages");
        WebHistory history(c.capacity);
        for (int number = 1; number <= c.pagesAdded; ++number) {
            history.add(pageEntry(number));
        }
        std::vector<std::string> expected;
        for (int number = c.oldestKept; number <= c.pagesAdded; ++number) {
            expected.push_back(page(number));
        }
        EXPECT_EQ(addresses(history), expected);
        EXPECT_EQ(history.index(), history.count() - 1) << "the newest page is shown";
        EXPECT_FALSE(history.canGoForward());
        // With capacity 1 only the current page is kept, so there is never a page to go back to.
        EXPECT_EQ(history.canGoBack(), c.pagesAdded > 1 && c.capacity > 1);
    }
}

TEST(WebHistoryTest, ABoundedHistoryStillGoesBackReplacesAndDropsTheForwardPart) {
    WebHistory history(4);
    for (int number = 1; number <= 6; ++number) {
        history.add(pageEntry(number));
    }
    // After six adds with capacity 4, the history holds pages 3 to 6; index 1 is page 4.
    history.moveTo(1);  // back to page 4
    EXPECT_EQ(addressAt(history, history.index()), page(4));
    EXPECT_TRUE(history.canGoForward());

    // Replacing swaps page 4 for page 40 in place and leaves the pages on either side where they
    // were.
    history.replaceCurrent(pageEntry(40));  // a reload
    EXPECT_EQ(addresses(history), (std::vector<std::string>{page(3), page(40), page(5), page(6)}));

    // Adding from index 1 first drops pages 5 and 6, leaving 3, 40, 7; adding 8 fills the four
    // places, and adding 9 then drops page 3.
    history.add(pageEntry(7));
    EXPECT_EQ(addresses(history), (std::vector<std::string>{page(3), page(40), page(7)}))
        << "the pages after the one left are gone, nothing older";
    history.add(pageEntry(8));
    history.add(pageEntry(9));
    EXPECT_EQ(addresses(history), (std::vector<std::string>{page(40), page(7), page(8), page(9)}));
    EXPECT_EQ(history.index(), 3);
}

TEST(WebHistoryTest, AHistoryWithoutRoomKeepsOnePage) {
    // With no room at all, each add replaces the single page kept.
    WebHistory history(0);
    history.add(pageEntry(1));
    history.add(pageEntry(2));
    EXPECT_EQ(addresses(history), std::vector<std::string>{page(2)});
    EXPECT_EQ(history.index(), 0);
}
