/*
 * Checks that platformString reads from the toolkit's own per-language table. A key missing from
 * it, or a language without a table, reads as the key itself, and localizedString does not see the
 * toolkit's entries.
 */
#include "platform/ui/PlatformStrings.h"

#include <gtest/gtest.h>

#include "platform/foundation/Localization.h"

using namespace platform;

TEST(PlatformStringsTest, TheToolkitsTextsFollowTheLanguageFromTheirOwnTable) {
    Localization::setLanguage("nb");
    EXPECT_EQ(platformString("More"), "Mer");
    EXPECT_EQ(platformString("Configure"), "Konfigurer");
    EXPECT_EQ(platformString("Done"), "Ferdig");
    EXPECT_EQ(platformString("Action"), "Action") << "a key in no table reads as itself";
    EXPECT_EQ(localizedString("Configure"), "Configure") << "the application's table is not the toolkit's";
    Localization::setLanguage("sv");  // a language without a table
    EXPECT_EQ(platformString("Edit"), "Edit");
    Localization::setLanguage("en");
    EXPECT_EQ(platformString("More"), "More");
    // Puts the language back to the environment's, so later tests do not run in English.
    Localization::useLanguageFromEnvironment();
}
