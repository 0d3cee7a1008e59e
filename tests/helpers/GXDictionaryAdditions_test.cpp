/*
 * Checks that setObjectOrNull stores a value and returns true, ignores an empty Value and returns
 * false without touching an existing key, and stores an explicit null.
 */
#include "helpers/GXDictionaryAdditions.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(GXDictionaryAdditionsTest, StoresObjectsAndIgnoresNothing) {
    Value dictionary = {{"kept", "old"}};

    EXPECT_TRUE(GXDictionaryAdditions::setObjectOrNull(dictionary, "new", "added"));
    EXPECT_FALSE(GXDictionaryAdditions::setObjectOrNull(dictionary, Value(), "kept"));
    EXPECT_FALSE(GXDictionaryAdditions::setObjectOrNull(dictionary, Value(), "absent"));
    EXPECT_TRUE(GXDictionaryAdditions::setObjectOrNull(dictionary, Value::null(), "marker"));

    EXPECT_EQ(dictionary, (Value{{"kept", "old"}, {"added", "new"}, {"marker", Value::null()}}));
}
