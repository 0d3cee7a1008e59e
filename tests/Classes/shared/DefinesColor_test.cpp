/*
 * Checks DefinesColor reading a colour from the defines keys prefix + Red, Green, Blue and Alpha.
 * Channels are taken out of 255, alpha as given, and numbers written as text count as numbers. The
 * IfPresent form gives a colour only when the red key exists.
 */
#include "Classes/shared/DefinesColor.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DefinesColorTest, ThreeNumbersOutOf255MakeTheColour) {
    // 51/255 = 0.2 and 102/255 = 0.4; "255" reads 1, 127.5 reads 0.5, and the empty blue reads 0.
    Value defines{{"navBarRed", 0},      {"navBarGreen", 51},     {"navBarBlue", 102},     {"navBarAlpha", 0.5},
                  {"toolbarRed", "255"}, {"toolbarGreen", 127.5}, {"toolbarBlue", Value()}};
    EXPECT_EQ(DefinesColor::colorFromKeys(defines, "navBar"), Color(0, 0.2, 0.4, 1));
    EXPECT_EQ(DefinesColor::navigationTintColor(defines), Color(0, 0.2, 0.4, 1))
        << "the tint set at start stays opaque";
    EXPECT_EQ(DefinesColor::colorFromKeysWithAlpha(defines, "navBar"), Color(0, 0.2, 0.4, 0.5))
        << "the alpha is taken as it is, not out of 255";
    EXPECT_EQ(DefinesColor::colorFromKeys(defines, "toolbar"), Color(1, 0.5, 0, 1))
        << "texts holding numbers read as numbers, a missing number reads 0";
    EXPECT_EQ(DefinesColor::colorFromKeysWithAlpha(defines, "toolbar"), Color(1, 0.5, 0, 0))
        << "a missing alpha reads 0 like every missing number";
}

TEST(DefinesColorTest, AHighlightWithoutItsRedKeepsThePlatformsLook) {
    // Green and blue alone give nothing; a red of 0 alone gives opaque black, its missing green
    // and blue reading 0.
    EXPECT_EQ(DefinesColor::colorFromKeysIfPresent(Value{{"highlightGreen", 102}, {"highlightBlue", 204}}, "highlight"),
              std::nullopt);
    EXPECT_EQ(DefinesColor::colorFromKeysIfPresent(Value{{"highlightRed", 0}}, "highlight"), Color(0, 0, 0, 1))
        << "a present red of 0 counts";
    EXPECT_EQ(DefinesColor::colorFromKeysIfPresent(Value(), "highlight"), std::nullopt) << "no dictionary at all";
}
