/*
 * Tests Dictionary, a string-keyed container of Value, against std::map. It expects the same
 * answers from emplace, try_emplace, insert_or_assign, operator[], erase, find and hinted emplace,
 * entries in the same order, and the same lower_bound and upper_bound positions. Other tests cover
 * repeated keys at construction, equality, at(), erasing during a walk, edits made through Value,
 * and adopt, which takes a whole vector of entries. entriesOf flattens either container into key
 * and integer pairs so the two can be compared directly.
 */
#include "platform/foundation/Dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

using platform::Dictionary;
using platform::Value;

namespace {

std::vector<std::pair<std::string, long long>> entriesOf(const Dictionary& dictionary) {
    std::vector<std::pair<std::string, long long>> entries;
    // Values are read with integer(), so entriesOf is only used on dictionaries holding numbers.
    for (const auto& [key, value] : dictionary) {
        entries.emplace_back(key, value.integer());
    }
    return entries;
}

std::vector<std::pair<std::string, long long>> entriesOf(const std::map<std::string, long long>& map) {
    return {map.begin(), map.end()};
}

}  // namespace

// Random edits applied to a Dictionary and to a std::map side by side: the
// same entries, in the same order, after every step. The keys include
// prefixes of each other, an empty key and bytes above 0x7F, which sort after
// ASCII as std::string sorts them.
TEST(DictionaryTest, BehavesLikeAnOrderedMapUnderRandomEdits) {
    const std::vector<std::string> keys = {"",
                                           "a",
                                           "ab",
                                           "abc",
                                           "b",
                                           "title",
                                           "link",
                                           "Title",
                                           "nodeName",
                                           "nodeContent",
                                           "nodeChildArray",
                                           "nodeAttributeArray",
                                           "\xc3\xa6",
                                           "\xc3\xa6\xc3\xb8",
                                           "z",
                                           "attributeContent"};
    // A fixed seed makes every run perform the same 4000 edits, so a failing step can be replayed
    // by its number.
    std::mt19937 random(7);
    Dictionary dictionary;
    std::map<std::string, long long> model;
    for (int step = 0; step < 4000; ++step) {
        const std::string& key = keys[random() % keys.size()];
        long long number = static_cast<long long>(random() % 1000);
        SCOPED_TRACE("step " + std::to_string(step) + " key \"" + key + "\"");
        // The key and number are drawn before the operation, so every case uses the same pair.
        switch (random() % 8) {
            case 0: {
                // emplace and try_emplace leave an existing key untouched and report false.
                // insert_or_assign overwrites the value but still reports false for a key already
                // present.
                bool added = dictionary.emplace(key, number).second;
                EXPECT_EQ(added, model.emplace(key, number).second);
                break;
            }
            case 1: {
                bool added = dictionary.try_emplace(key, number).second;
                EXPECT_EQ(added, model.try_emplace(key, number).second);
                break;
            }
            case 2: {
                bool added = dictionary.insert_or_assign(key, number).second;
                EXPECT_EQ(added, model.insert_or_assign(key, number).second);
                break;
            }
            case 3:
                dictionary[key] = number;
                model[key] = number;
                break;
            case 4:
                EXPECT_EQ(dictionary.erase(key), model.erase(key));
                break;
            case 5: {
                auto found = dictionary.find(key);
                auto expected = model.find(key);
                ASSERT_EQ(found == dictionary.end(), expected == model.end());
                if (found != dictionary.end()) {
                    EXPECT_EQ(found->second.integer(), expected->second);
                    dictionary.erase(found);
                    model.erase(expected);
                }
                break;
            }
            case 6:
                // The hint is often wrong for the key. The entry must still land in its sorted
                // place, or be ignored when the key already exists.
                dictionary.emplace_hint(dictionary.begin(), key, number);
                model.emplace_hint(model.begin(), key, number);
                break;
            case 7:
                dictionary.emplace_hint(dictionary.end(), key, number);
                model.emplace_hint(model.end(), key, number);
                break;
        }
        // Comparing the full contents after every step pins the first edit that goes wrong.
        ASSERT_EQ(entriesOf(dictionary), entriesOf(model));
        ASSERT_EQ(dictionary.contains(key), model.count(key) == 1);
        // Subtracting iterators needs Dictionary's iterators to be random access; the model's
        // positions come from std::distance instead.
        ASSERT_EQ(dictionary.lower_bound(key) - dictionary.begin(),
                  std::distance(model.begin(), model.lower_bound(key)));
        ASSERT_EQ(dictionary.upper_bound(key) - dictionary.begin(),
                  std::distance(model.begin(), model.upper_bound(key)));
    }
}

TEST(DictionaryTest, ConstructionKeepsTheFirstOfRepeatedKeysAndSorts) {
    // b appears twice and its first value, 1, is kept, as std::map does when built from a list.
    Dictionary dictionary = {{"b", 1}, {"a", 2}, {"b", 3}, {"c", 4}};
    std::vector<std::pair<std::string, long long>> expected = {{"a", 2}, {"b", 1}, {"c", 4}};
    EXPECT_EQ(entriesOf(dictionary), expected);

    // Any range of key and Value pairs can build a Dictionary.
    std::map<std::string, Value> source = {{"y", 1}, {"x", 2}};
    EXPECT_EQ(entriesOf(Dictionary(source.begin(), source.end())),
              (std::vector<std::pair<std::string, long long>>{{"x", 2}, {"y", 1}}));
}

TEST(DictionaryTest, EqualityIgnoresTheOrderOfInsertion) {
    Dictionary forwards;
    forwards.emplace("one", 1);
    // Values of different kinds share one dictionary.
    forwards.emplace("two", "2");
    Dictionary backwards;
    backwards.emplace("two", "2");
    backwards.emplace("one", 1);
    EXPECT_EQ(forwards, backwards);
    backwards["one"] = 2;
    EXPECT_FALSE(forwards == backwards);
    // The expected Value holds 1.0 where forwards holds the integer 1, and the two must still
    // compare equal.
    EXPECT_EQ(Value(forwards), Value({{"two", "2"}, {"one", 1.0}}));
}

TEST(DictionaryTest, AtThrowsForAMissingKey) {
    Dictionary dictionary = {{"present", 1}};
    EXPECT_EQ(dictionary.at("present").integer(), 1);
    EXPECT_THROW(dictionary.at("absent"), std::out_of_range);
    const Dictionary& constant = dictionary;
    EXPECT_THROW(constant.at("absent"), std::out_of_range);
}

TEST(DictionaryTest, ErasingWhileWalkingVisitsEveryEntryOnce) {
    Dictionary dictionary = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
    std::string visited;
    // erase returns the following position, so each pass advances either by erasing or by
    // std::next, never both.
    for (auto position = dictionary.begin(); position != dictionary.end();) {
        visited += position->first;
        // Odd values are erased: a, c and e go, and b and d stay.
        position = position->second.integer() % 2 ? dictionary.erase(position) : std::next(position);
    }
    EXPECT_EQ(visited, "abcde");
    EXPECT_EQ(entriesOf(dictionary), (std::vector<std::pair<std::string, long long>>{{"b", 2}, {"d", 4}}));
}

TEST(DictionaryTest, ValuesSetThroughValueKeepTheirKeysSorted) {
    Value story;
    for (const char* key : {"title", "link", "summary", "date", "image", "guid"}) {
        // Each key is set to its own name as value.
        story.set(key, key);
    }
    story.set("link", "replaced");
    story.remove("date");
    std::string keys;
    for (const auto& [key, value] : story.dictionaryRef()) {
        keys += key + ",";
    }
    // The six keys minus date, in byte order, with link keeping its place.
    EXPECT_EQ(keys, "guid,image,link,summary,title,");
    EXPECT_EQ(story["link"].string(), "replaced");
    EXPECT_EQ(story.count(), 5u);
}

TEST(DictionaryTest, AdoptedEntriesAreSortedAndTheLastOfAKeyStays) {
    Dictionary dictionary = {{"old", 1}};
    // The entries go in unsorted and with repeated keys.
    Dictionary::Entries entries;
    entries.emplace_back("b", 1);
    entries.emplace_back("a", 2);
    entries.emplace_back("c", 3);
    entries.emplace_back("b", 4);
    entries.emplace_back("a", 5);
    // adopt replaces the whole content, so old is gone. For a and b the later entry wins, unlike
    // construction, which keeps the first.
    dictionary.adopt(std::move(entries));
    EXPECT_EQ(entriesOf(dictionary), (std::vector<std::pair<std::string, long long>>{{"a", 5}, {"b", 4}, {"c", 3}}));
    EXPECT_EQ(dictionary.find("b")->second.integer(), 4);
}
