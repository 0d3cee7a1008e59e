// The binary property-list reader and writer against libplist's: files
// written here read back in libplist as the same values, and files libplist
// writes read here as the same values.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListBinaryWriter.h"

using platform::Data;
using platform::Date;
using platform::PropertyList;
using platform::Value;

namespace {

// Value's own == compares numbers across kinds; here each number's kind
// must survive too.
bool identicalValues(const Value& a, const Value& b) {
    if (a.kind() != b.kind() || a.count() != b.count()) {
        return false;
    }
    if (a.isArray()) {
        for (std::size_t i = 0; i < a.count(); ++i) {
            if (!identicalValues(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.isDictionary()) {
        for (const auto& [key, entry] : a.dictionaryRef()) {
            if (!b.has(key) || !identicalValues(entry, b[key])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

std::string text(const Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

Data bytesOf(const char* buffer, std::uint32_t length) {
    const auto* start = reinterpret_cast<const std::uint8_t*>(buffer);
    return Data(start, start + length);
}

// libplist's reading of binary bytes, handed back as XML (which PropertyList
// reads through libplist as well). Empty when libplist cannot read them.
Data libplistBinaryToXML(const Data& binary) {
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(binary.data()), static_cast<std::uint32_t>(binary.size()), &root);
    if (!root) {
        return {};
    }
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    Data bytes = bytesOf(xml, length);
    std::free(xml);
    return bytes;
}

// libplist's binary writing of what the XML bytes hold.
Data libplistXMLToBinary(const Data& xml) {
    std::string terminated = text(xml);
    plist_t root = nullptr;
    plist_from_xml(terminated.c_str(), static_cast<std::uint32_t>(terminated.size()), &root);
    if (!root) {
        return {};
    }
    char* binary = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    plist_free(root);
    Data bytes = bytesOf(binary, length);
    std::free(binary);
    return bytes;
}

std::string repeated(const std::string& piece, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += piece;
    }
    return result;
}

Value story(int number) {
    std::string n = std::to_string(number);
    return Value{
        {"title", "Sak " + n + ": Fisk & fangst p\xc3\xa5 Fj\xc3\xa6rvoll"},
        {"link", "http://www.vela.test/nyheter/" + n + ".html"},
        {"summary", "Ingress for sak " + n},
        {"date", "Tue, 04 Sep 2012 10:00:00 GMT"},
        {"image", "http://static.vela.test/bilder/" + n + "_122x90.jpg"},
        {"guid", n},
        {"id", number},
    };
}

// Non-ASCII text shared by every item beside text of its own: the reader
// converts shared UTF-16 text once and must still give each item its own.
Value sharedAndSingleText(int count) {
    Value items = Value::array();
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        items.append(Value{{"shared", "V\xc3\xa6ret p\xc3\xa5 \xc3\x98stlandet"},
                           {"own", "Sak " + n + " \xc3\xa6"},
                           {"every third", i % 3 == 0 ? "Fj\xc3\xa6rvoll" : "Fj\xc3\xb8s " + n}});
    }
    return items;
}

Value storyArray(int count) {
    Value stories = Value::array();
    for (int i = 0; i < count; ++i) {
        stories.append(story(i));
    }
    return stories;
}

struct Case {
    const char* name;
    Value value;
};

// Whole-second dates: the XML that carries libplist's reading back keeps no
// fractions. The sizes cross every boundary of the format: counts of 15 and
// more, 256 and more objects, offsets past 2^16.
std::vector<Case> cases() {
    Value bigData = Value(Data(70000, 0xAB));
    return {
        {"true", Value(true)},
        {"false", Value(false)},
        {"integers of every width",
         Value::array({0, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, std::numeric_limits<long long>::max(), -1,
                       -123456789012LL, std::numeric_limits<long long>::min()})},
        {"reals", Value::array({0.1, -2.5, 3.0, 1e300, 5e-324})},
        {"strings", Value::array({"", "plain", "exactly fifteen", "a longer text of more than fifteen bytes",
                                  "V\xc3\xa6ret \xe2\x9c\x93 \xf0\x9f\x98\x80 \xc3\xa6\xc3\xb8\xc3\xa5",
                                  "<a href=\"x\">&amp; ]]></a>", repeated("\xc3\xb8", 40),
                                  // The last code point of each UTF-8 length and the first past it.
                                  "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"
                                  "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"})},
        {"data", Value::array({Data{}, Data{0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}, Data(20, 7)})},
        {"dates", Value::array({Date::withTimeIntervalSince1970(1335866400), Date::withTimeIntervalSince1970(641692800),
                                Date()})},
        {"empty containers", Value{{"array", Value::array()}, {"dictionary", Value::dictionary()}}},
        {"nested", Value{{"a", Value::array({Value::array({1, "two"}), Value{{"deep", Value{{"x", 1.5}}}}})},
                         {"\xc3\xa6\xc3\xb8\xc3\xa5 key", Value::array()}}},
        {"300 stories", storyArray(300)},
        {"shared and single UTF-16 text", sharedAndSingleText(200)},
        // Neighbours whose keys differ in some places: keys are shared by place.
        {"dictionaries with other keys in the same places",
         Value::array({Value{{"a", 1}, {"b", 2}}, Value{{"a", 3}, {"c", 4}}, Value{{"b", 5}},
                       Value{{"a", 6}, {"b", 7}, {"c", 8}}, Value{{"c", Value{{"c", 9}, {"d", 10}}}}})},
        {"offsets past 2^16", Value::array({bigData, "after", 42})},
    };
}

}  // namespace

TEST(PropertyListBinaryTest, WrittenBytesReadInLibplistAsTheSameValues) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        platform::PropertyListWriting writing = PropertyList::write(c.value, PropertyList::Format::Binary);
        ASSERT_TRUE(writing.ok()) << writing.error;
        Data xml = libplistBinaryToXML(writing.bytes);
        ASSERT_FALSE(xml.empty()) << "libplist could not read the bytes";
        platform::PropertyListReading reading = PropertyList::read(xml);
        ASSERT_TRUE(reading.ok()) << reading.error;
        EXPECT_TRUE(identicalValues(reading.value, c.value)) << reading.value.description();
    }
}

TEST(PropertyListBinaryTest, LibplistBytesReadAsTheSameValues) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Data xml = PropertyList::write(c.value, PropertyList::Format::XML).bytes;
        Data binary = libplistXMLToBinary(xml);
        ASSERT_TRUE(PropertyList::isBinary(text(binary)));
        platform::PropertyListReading reading = PropertyList::read(binary);
        ASSERT_TRUE(reading.ok()) << reading.error;
        EXPECT_TRUE(identicalValues(reading.value, c.value)) << reading.value.description();
    }
}

TEST(PropertyListBinaryTest, EqualTextIsWrittenOnce) {
    Data bytes = PropertyList::write(storyArray(100), PropertyList::Format::Binary).bytes;
    std::string written = text(bytes);
    for (const char* once : {"title", "summary", "Tue, 04 Sep 2012 10:00:00 GMT"}) {
        SCOPED_TRACE(once);
        std::size_t first = written.find(once);
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(written.find(once, first + 1), std::string::npos);
    }
    // A key and a value of the same text are one object as well.
    Value echo = {{"guid", "guid"}};
    std::string echoed = text(PropertyList::write(echo, PropertyList::Format::Binary).bytes);
    EXPECT_EQ(echoed.find("guid", echoed.find("guid") + 1), std::string::npos);
    EXPECT_TRUE(identicalValues(PropertyList::read(echoed).value, echo));
}

// libplist 2.2 wrote such text as an empty UTF-16 string that it could not
// read back, which lost the whole document.
TEST(PropertyListBinaryTest, TextThatIsNoUTF8IsWrittenWithReplacementCharacters) {
    Value document = Value::array(
        {Value{{"title", "bad \xff byte"}, {"guid", "1"}}, Value{{"title", "cut \xc3"}, {"guid", "2"}}});
    Data bytes = PropertyList::write(document, PropertyList::Format::Binary).bytes;
    platform::PropertyListReading reading = PropertyList::read(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error;
    EXPECT_EQ(reading.value[0]["title"].string(), "bad \xef\xbf\xbd byte");
    EXPECT_EQ(reading.value[1]["title"].string(), "cut \xef\xbf\xbd");
    EXPECT_EQ(reading.value[1]["guid"].string(), "2");
    EXPECT_FALSE(libplistBinaryToXML(bytes).empty());
}

// Far from 2001 too: the 32-bit seconds of libplist's dates do not limit them.
TEST(PropertyListBinaryTest, DatesKeepEveryFraction) {
    for (double seconds : {1335866400.123456789, -0.25, 978307200.0 - 1e-3, 4.0e9 + 0.5}) {
        SCOPED_TRACE(seconds);
        Value date = Value(Date::withTimeIntervalSince1970(seconds));
        platform::PropertyListReading reading = PropertyList::read(
            PropertyList::write(date, PropertyList::Format::Binary).bytes);
        ASSERT_TRUE(reading.ok()) << reading.error;
        EXPECT_DOUBLE_EQ(reading.value.date().timeIntervalSince1970(), seconds);
    }
}

namespace {

void appendBigEndianBytes(Data& bytes, std::uint64_t number, int length) {
    for (int shift = (length - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(number >> shift));
    }
}

// A binary property list of the given objects (each its bytes, references
// one byte wide), the first one on top.
Data handMade(const std::vector<Data>& objects) {
    Data bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const Data& object : objects) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    std::uint64_t offsetTable = bytes.size();
    for (std::uint64_t offset : offsets) {
        appendBigEndianBytes(bytes, offset, 4);
    }
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(4);
    bytes.push_back(1);
    appendBigEndianBytes(bytes, objects.size(), 8);
    appendBigEndianBytes(bytes, 0, 8);
    appendBigEndianBytes(bytes, offsetTable, 8);
    return bytes;
}

// Forty arrays, each holding the next one twice: 2^40 values unfolded.
Data sharedTwiceOverAndOver() {
    std::vector<Data> objects;
    for (std::uint8_t i = 0; i < 40; ++i) {
        objects.push_back(Data{0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    }
    objects.push_back(Data{0x09});
    return handMade(objects);
}

}  // namespace

TEST(PropertyListBinaryTest, HostileOrForeignObjectsAreRefused) {
    const Case refused[] = {
        {"containers shared over and over", Value(sharedTwiceOverAndOver())},
        {"a number as a key", Value(handMade({Data{0xD1, 1, 2}, Data{0x10, 5}, Data{0x09}}))},
        {"a reference past the objects", Value(handMade({Data{0xA1, 9}}))},
        {"a null", Value(handMade({Data{0xA1, 1}, Data{0x00}}))},
        {"a set", Value(handMade({Data{0xC1, 1}, Data{0x09}}))},
        {"text running past the objects", Value(handMade({Data{0x5F, 0x10, 0xFF, 'a'}}))},
        {"a count that is no integer", Value(handMade({Data{0xAF, 0x50}}))},
        {"a 3-byte real", Value(handMade({Data{0x21, 0, 0}}))},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        platform::PropertyListReading reading = PropertyList::read(c.value.dataRef());
        EXPECT_FALSE(reading.ok());
        EXPECT_FALSE(reading.error.empty());
    }
    // The same shapes with what the format allows do read.
    platform::PropertyListReading sharedOnce = PropertyList::read(
        handMade({Data{0xA2, 1, 1}, Data{0x5F, 0x10, 20,  'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                                         'a',  'a',  'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}}));
    ASSERT_TRUE(sharedOnce.ok()) << sharedOnce.error;
    EXPECT_EQ(sharedOnce.value[1].string(), std::string(20, 'a'));
    platform::PropertyListReading uid = PropertyList::read(handMade({Data{0x81, 0x01, 0x02}}));
    ASSERT_TRUE(uid.ok()) << uid.error;
    EXPECT_EQ(uid.value.integer(), 258);
    platform::PropertyListReading huge = PropertyList::read(
        handMade({Data{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}}));
    ASSERT_TRUE(huge.ok()) << huge.error;
    EXPECT_EQ(huge.value.integer(), 9);
}

// UTF-16 from other writers may hold surrogates without their other half;
// each reads as U+FFFD and the text around it stays.
TEST(PropertyListBinaryTest, UnpairedSurrogatesReadAsReplacementCharacters) {
    struct Units {
        const char* name;
        Data object;
        std::string expected;
    };
    const Units cases[] = {
        {"a high one before a letter", Data{0x62, 0xD8, 0x3D, 0x00, 0x41},
         "\xef\xbf\xbd"
         "A"},
        {"a low one alone", Data{0x61, 0xDE, 0x00}, "\xef\xbf\xbd"},
        {"a high one at the end", Data{0x62, 0x00, 0x41, 0xD8, 0x3D}, "A\xef\xbf\xbd"},
        {"two high ones, then a pair", Data{0x63, 0xD8, 0x3D, 0xD8, 0x3D, 0xDE, 0x00}, "\xef\xbf\xbd\xf0\x9f\x98\x80"},
        {"U+00E6 and U+20AC", Data{0x62, 0x00, 0xE6, 0x20, 0xAC}, "\xc3\xa6\xe2\x82\xac"},
    };
    for (const Units& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PropertyListReading reading = PropertyList::read(handMade({c.object}));
        ASSERT_TRUE(reading.ok()) << reading.error;
        EXPECT_EQ(reading.value.string(), c.expected);
    }
}

// Keys need not come in order, and a key may come twice (the last value
// counts, as when libplist reads such a file).
TEST(PropertyListBinaryTest, DictionariesWithKeysInAnyOrderRead) {
    platform::PropertyListReading repeated = PropertyList::read(
        handMade({Data{0xD3, 1, 2, 3, 4, 5, 6}, Data{0x51, 'b'}, Data{0x51, 'a'}, Data{0x51, 'b'}, Data{0x10, 1},
                  Data{0x10, 2}, Data{0x10, 3}}));
    ASSERT_TRUE(repeated.ok()) << repeated.error;
    EXPECT_TRUE(identicalValues(repeated.value, Value{{"a", 2}, {"b", 3}}));

    // Forty keys from "k39" down to "k00", each with its own number.
    std::vector<Data> objects = {Data{0xDF, 0x10, 40}};
    for (std::uint8_t i = 0; i < 40; ++i) {
        objects[0].push_back(static_cast<std::uint8_t>(1 + i));
    }
    for (std::uint8_t i = 0; i < 40; ++i) {
        objects[0].push_back(static_cast<std::uint8_t>(41 + i));
    }
    Value expected = Value::dictionary();
    for (int i = 39; i >= 0; --i) {
        std::string key = (i < 10 ? "k0" : "k") + std::to_string(i);
        objects.push_back(Data{0x53, static_cast<std::uint8_t>(key[0]), static_cast<std::uint8_t>(key[1]),
                               static_cast<std::uint8_t>(key[2])});
        expected.set(key, i);
    }
    for (int i = 39; i >= 0; --i) {
        objects.push_back(Data{0x10, static_cast<std::uint8_t>(i)});
    }
    platform::PropertyListReading reversed = PropertyList::read(handMade(objects));
    ASSERT_TRUE(reversed.ok()) << reversed.error;
    EXPECT_TRUE(identicalValues(reversed.value, expected)) << reversed.value.description();
    std::string previous;
    for (const auto& [key, entry] : reversed.value.dictionaryRef()) {
        EXPECT_LT(previous, key);
        previous = key;
    }
}

namespace {

// A binary property list holding one UTF-16 text of these units.
Data utf16Text(const std::vector<std::uint16_t>& units) {
    Data object = {0x6F, 0x10, static_cast<std::uint8_t>(units.size())};
    for (std::uint16_t unit : units) {
        object.push_back(static_cast<std::uint8_t>(unit >> 8));
        object.push_back(static_cast<std::uint8_t>(unit));
    }
    return handMade({object});
}

}  // namespace

// ASCII is taken several bytes or units at a time: text other than ASCII at
// every place of such a run, and at its ends, must come through whole, in
// both directions and for libplist.
TEST(PropertyListBinaryTest, TextOtherThanASCIIAtEveryPlaceOfARunRoundTrips) {
    const char* pieces[] = {"\xc3\xa6", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc3\xb8\xc3\xa5"};
    for (const char* piece : pieces) {
        for (std::size_t before = 0; before <= 17; ++before) {
            std::string written = std::string(before, 'a') + piece + std::string(17 - before, 'b');
            SCOPED_TRACE(written);
            Value document = Value::array({written, Value{{written, 1}}});
            Data bytes = PropertyList::write(document, PropertyList::Format::Binary).bytes;
            platform::PropertyListReading reading = PropertyList::read(bytes);
            ASSERT_TRUE(reading.ok()) << reading.error;
            EXPECT_EQ(reading.value[0].string(), written);
            EXPECT_TRUE(reading.value[1].has(written));
            platform::PropertyListReading inLibplist = PropertyList::read(libplistBinaryToXML(bytes));
            ASSERT_TRUE(inLibplist.ok()) << inLibplist.error;
            EXPECT_EQ(inLibplist.value[0].string(), written);
        }
    }
}

TEST(PropertyListBinaryTest, ByteThatIsNoUTF8AfterAnASCIIRunIsReplaced) {
    for (std::size_t before = 0; before <= 17; ++before) {
        SCOPED_TRACE(before);
        std::string written = std::string(before, 'a') + "\xff" + "bc";
        Data bytes = PropertyList::write(Value(written), PropertyList::Format::Binary).bytes;
        platform::PropertyListReading reading = PropertyList::read(bytes);
        ASSERT_TRUE(reading.ok()) << reading.error;
        EXPECT_EQ(reading.value.string(), std::string(before, 'a') +
                                              "\xef\xbf\xbd"
                                              "bc");
    }
}

TEST(PropertyListBinaryTest, SurrogatesAtEveryPlaceOfAFourUnitRunRead) {
    for (std::size_t before = 0; before <= 9; ++before) {
        SCOPED_TRACE(before);
        std::vector<std::uint16_t> units(before, 'A');
        std::vector<std::uint16_t> pair = units;
        pair.insert(pair.end(), {0xD83D, 0xDE00, 'B', 'C', 'D', 'E', 'F'});
        std::vector<std::uint16_t> alone = units;
        alone.insert(alone.end(), {0xD83D, 'B', 'C', 'D', 'E', 'F'});
        std::vector<std::uint16_t> atTheEnd = units;
        atTheEnd.push_back(0xD83D);
        std::string prefix(before, 'A');
        EXPECT_EQ(PropertyList::read(utf16Text(pair)).value.string(), prefix +
                                                                          "\xf0\x9f\x98\x80"
                                                                          "BCDEF");
        EXPECT_EQ(PropertyList::read(utf16Text(alone)).value.string(), prefix +
                                                                           "\xef\xbf\xbd"
                                                                           "BCDEF");
        EXPECT_EQ(PropertyList::read(utf16Text(atTheEnd)).value.string(), prefix + "\xef\xbf\xbd");
    }
}

// Keys read before are remembered by their object: other keys whose objects
// share a place in that memory (1 and 65), and a key given twice in order,
// must still read as themselves.
TEST(PropertyListBinaryTest, KeysReadAgainAreTheirOwn) {
    std::vector<Data> objects = {Data{0xA3, 2, 3, 66}, Data{0x55, 'f', 'i', 'r', 's', 't'}, Data{0xD1, 1, 4},
                                 Data{0xD2, 65, 1, 4, 5}, Data{0x10, 7}};
    while (objects.size() < 65) {
        objects.push_back(Data{0x10, 0});
    }
    objects.push_back(Data{0x55, 'o', 't', 'h', 'e', 'r'});
    objects.push_back(Data{0xD3, 1, 1, 65, 4, 5, 4});
    platform::PropertyListReading reading = PropertyList::read(handMade(objects));
    ASSERT_TRUE(reading.ok()) << reading.error;
    EXPECT_TRUE(identicalValues(reading.value[0], Value{{"first", 7}}));
    EXPECT_TRUE(identicalValues(reading.value[1], Value{{"other", 7}, {"first", 0}}));
    // "first" twice, then "other": the second "first" counts.
    EXPECT_TRUE(identicalValues(reading.value[2], Value{{"first", 0}, {"other", 7}}));
    EXPECT_EQ(reading.value[2].count(), 2u);

    // A dictionary under a key whose own key (65) takes that key's (1) place.
    std::vector<Data> nested = {Data{0xD1, 1, 2}, Data{0x55, 'o', 'u', 't', 'e', 'r'}, Data{0xD1, 65, 3},
                                Data{0x10, 5}};
    while (nested.size() < 65) {
        nested.push_back(Data{0x10, 0});
    }
    nested.push_back(Data{0x55, 'i', 'n', 'n', 'e', 'r'});
    platform::PropertyListReading inner = PropertyList::read(handMade(nested));
    ASSERT_TRUE(inner.ok()) << inner.error;
    EXPECT_TRUE(identicalValues(inner.value, Value{{"outer", Value{{"inner", 5}}}})) << inner.value.description();
}

// Texts are remembered by their place in the dictionary before; a place
// that held no text there must not pass for the empty text.
TEST(PropertyListBinaryTest, EmptyTextWhereTheDictionaryBeforeHeldNoTextRoundTrips) {
    Value document = Value::array({Value{{"a", 1}, {"b", "x"}}, Value{{"a", ""}, {"b", "y"}},
                                   Value{{"a", Value::array()}, {"b", ""}, {"c", ""}}});
    platform::PropertyListWriting writing = PropertyList::write(document, PropertyList::Format::Binary);
    ASSERT_TRUE(writing.ok()) << writing.error;
    platform::PropertyListReading reading = PropertyList::read(writing.bytes);
    ASSERT_TRUE(reading.ok()) << reading.error;
    EXPECT_TRUE(identicalValues(reading.value, document)) << reading.value.description();
}

// Text that recurs, though not in the dictionary just before (categories
// taking turns), is still written once; and text met again only after many
// thousands of others reads back right whether or not it was shared.
TEST(PropertyListBinaryTest, TextMetAgainLaterIsSharedAndReadsBack) {
    const char* categories[] = {"Sport", "Kultur", "Politikk"};
    Value stories = Value::array();
    for (int i = 0; i < 300; ++i) {
        stories.append(Value{{"category", categories[i % 3]}, {"title", "Sak " + std::to_string(i)}});
    }
    std::string written = text(PropertyList::write(stories, PropertyList::Format::Binary).bytes);
    for (const char* category : categories) {
        SCOPED_TRACE(category);
        std::size_t first = written.find(category);
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(written.find(category, first + 1), std::string::npos);
    }

    Value many = Value::array({"f\xc3\xb8rst og sist"});
    for (int i = 0; i < 30000; ++i) {
        many.append("tekst " + std::to_string(i));
    }
    many.append("f\xc3\xb8rst og sist");
    platform::PropertyListReading reading = PropertyList::read(
        PropertyList::write(many, PropertyList::Format::Binary).bytes);
    ASSERT_TRUE(reading.ok()) << reading.error;
    EXPECT_TRUE(identicalValues(reading.value, many));
}

// The file handed out in pieces is the file written in one block, byte for
// byte, with its size told first: over a window's end, for an object larger
// than the window, with UTF-16 and replaced text in it.
TEST(PropertyListBinaryTest, PiecesMakeTheSameFileAsOneBlock) {
    using platform::PropertyListBinaryWriter;
    Value stories = Value::array();
    for (int i = 0; i < 4000; ++i) {
        stories.append(Value{{"title", "Sak " + std::to_string(i) + " p\xc3\xa5 Fj\xc3\xa6rvoll"},
                             {"link", "http://www.vela.test/sak-" + std::to_string(i)},
                             {"bad", std::string("ugyldig \xff ") + std::to_string(i % 7)},
                             {"number", i * 1000},
                             {"date", Date(1346752800.25 + i)}});
    }
    stories.append(Value(Data(3 * PropertyListBinaryWriter::pieceBytes / 2, 0x5a)));
    Data whole = PropertyList::write(stories, PropertyList::Format::Binary).bytes;
    ASSERT_GT(whole.size(), 2 * PropertyListBinaryWriter::pieceBytes);

    std::uint64_t announced = 0;
    std::string pieces;
    int count = 0;
    platform::PropertyListWriting writing = PropertyListBinaryWriter::writeInPieces(
        stories,
        [&](std::uint64_t size) {
            announced = size;
            return pieces.empty();
        },
        [&](std::string_view piece) {
            ++count;
            pieces.append(piece);
            return true;
        });
    ASSERT_TRUE(writing.ok()) << writing.error;
    EXPECT_EQ(announced, whole.size());
    EXPECT_GT(count, 2);
    EXPECT_TRUE(pieces == text(whole));
}

TEST(PropertyListBinaryTest, PiecesStopWhereTheReaderRefuses) {
    using platform::PropertyListBinaryWriter;
    Value stories = Value::array();
    for (int i = 0; i < 20000; ++i) {
        stories.append(Value{{"title", "Sak " + std::to_string(i)}});
    }
    int pieces = 0;
    auto count = [&](std::string_view) { return ++pieces < 2; };
    EXPECT_FALSE(PropertyListBinaryWriter::writeInPieces(stories, [](std::uint64_t) { return true; }, count).ok());
    EXPECT_EQ(pieces, 2);

    pieces = 0;
    EXPECT_FALSE(PropertyListBinaryWriter::writeInPieces(stories, [](std::uint64_t) { return false; }, count).ok());
    EXPECT_EQ(pieces, 0);

    bool sized = false;
    platform::PropertyListWriting refused = PropertyListBinaryWriter::writeInPieces(
        Value::array({Value::null()}), [&](std::uint64_t) { return sized = true; }, count);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(sized);
    EXPECT_NE(refused.error.find("null"), std::string::npos) << refused.error;
}
