/*
 * Checks that TabBarOrder::restore rebuilds the tab order from a saved value, and that valueOf
 * writes an order as a plain array of identifiers.
 */
#include "Classes/shell/TabBarOrder.h"

#include <gtest/gtest.h>

using namespace platform;

// restore keeps known saved identifiers in their saved order and drops unknown ones, repeats and
// non-strings. An empty array or a value that is not an array gives the default order.
// appendedMissingTabs is true only when known tabs were absent from a non-empty saved array and
// had to be added in default order; a list of only unknown identifiers gets all five added.
TEST(TabBarOrderTest, SavedOrderWinsAndNewTabsFollowInDefaultOrder) {
    const std::vector<std::string> tabs = {"news", "video", "live", "blog", "push"};
    struct Case {
        Value saved;
        std::vector<std::string> order;
        bool appended;
    } cases[] = {
        {Value(), tabs, false},
        {Value::array(), tabs, false},
        {Value("news,video"), tabs, false},
        {Value::array({"push", "blog", "live", "video", "news"}), {"push", "blog", "live", "video", "news"}, false},
        {Value::array({"live", "news"}), {"live", "news", "video", "blog", "push"}, true},
        {Value::array({"stats", "blog", "video", "news", "live", "push"}),
         {"blog", "video", "news", "live", "push"},
         false},
        {Value::array({"blog", "blog", 7, "news", "video", "live", "push"}),
         {"blog", "news", "video", "live", "push"},
         false},
        {Value::array({"stats"}), tabs, true},
    };
    for (const auto& c : cases) {
        TabBarOrder order = TabBarOrder::restore(tabs, c.saved);
        EXPECT_EQ(order.identifiers, c.order) << c.saved.description();
        EXPECT_EQ(order.appendedMissingTabs, c.appended) << c.saved.description();
    }
}

TEST(TabBarOrderTest, TheOrderIsSavedAsAnArrayOfIdentifiers) {
    EXPECT_EQ(TabBarOrder::valueOf({"Live", "push"}), Value::array({"Live", "push"}));
    EXPECT_EQ(TabBarOrder::valueOf({}), Value::array());
}
