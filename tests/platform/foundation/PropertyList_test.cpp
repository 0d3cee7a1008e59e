/*
 * Checks that PropertyList writes every value kind to binary and XML bytes and reads them back
 * unchanged, recognises each format by its leading bytes, and reads hand-written XML. Helpers
 * build the inputs: nestedXML and nestedBinary make chains of arrays of a chosen depth, and
 * storyDocument gives a mixed document that several tests reuse. The failure tests require bad
 * bytes to yield no value and a non-empty reason, and every damaged variant to return instead of
 * crashing. Values with no property-list form must be refused, with the path to the bad element.
 * The file tests work inside a TemporaryHome directory.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/foundation/FileManager.h"
#include "support/TemporaryHome.h"

using platform::Array;
using platform::Data;
using platform::Date;
using platform::PropertyList;
using platform::Value;

namespace {

// Value's own == compares numbers across kinds; a round trip must also keep
// each number's kind.
bool identical(const Value& a, const Value& b) {
    // Kinds are compared first, so an integer 3 read back as the real 3.0 fails here even though
    // Value's == would accept it.
    if (a.kind() != b.kind()) {
        return false;
    }
    if (a.isArray()) {
        // Arrays must match in length and element by element, recursing so that nested numbers
        // keep their kind too.
        if (a.count() != b.count()) {
            return false;
        }
        for (std::size_t i = 0; i < a.count(); ++i) {
            if (!identical(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.isDictionary()) {
        // With equal counts, finding every key of a in b with an identical entry is enough for the
        // two dictionaries to match.
        if (a.count() != b.count()) {
            return false;
        }
        for (const auto& [key, entry] : a.dictionaryRef()) {
            if (!b.has(key) || !identical(entry, b[key])) {
                return false;
            }
        }
        return true;
    }
    // Scalars of one kind fall back to Value's own comparison.
    return a == b;
}

const char* formatName(PropertyList::Format format) {
    return format == PropertyList::Format::Binary ? "binary" : "XML";
}

Value roundTrip(const Value& value, PropertyList::Format format) {
    // EXPECT rather than ASSERT lets a failed write or read be reported while the caller's
    // comparison still runs, so each case reports under its own scoped trace.
    platform::PropertyListWriting writing = PropertyList::write(value, format);
    EXPECT_TRUE(writing.ok()) << writing.error;
    platform::PropertyListReading reading = PropertyList::read(writing.bytes);
    EXPECT_TRUE(reading.ok()) << reading.error;
    return reading.value;
}

Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

// For example, depth 2 gives the header, the plist element, then "<array><array></array></array>"
// and "</plist>"; depth 0 leaves an empty plist element.
std::string nestedXML(int depth) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</array>";
    }
    return text + "</plist>\n";
}

void appendBigEndian(Data& bytes, std::uint64_t number, int length) {
    // Writes the low `length` bytes, most significant first: 0x0102 with length 4 gives 00 00 01
    // 02, and any bytes above `length` are dropped.
    for (int shift = (length - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(number >> shift));
    }
}

// A binary property list of `depth` arrays, each holding the next. With
// `loop`, the innermost array holds the outermost one instead of nothing.
Data nestedBinary(std::uint64_t depth, bool loop = false) {
    Data bytes = bytesOf("bplist00");
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t i = 0; i < depth; ++i) {
        // Object i's offset is recorded before its bytes are written, so the offset table below
        // lists every object in order.
        offsets.push_back(bytes.size());
        bool innermost = i + 1 == depth;
        if (innermost && !loop) {
            bytes.push_back(0xA0);
        } else {
            bytes.push_back(0xA1);
            // The single 4-byte reference names object i + 1, or object 0 when the innermost array
            // loops back.
            appendBigEndian(bytes, innermost ? 0 : i + 1, 4);
        }
    }
    // Trace for depth 3 without a loop: the objects start at 8, 13 and 18 (five, five and one
    // bytes long), so the offset table starts at 19, holds 12 bytes, and the trailer follows it.
    std::uint64_t offsetTable = bytes.size();
    for (std::uint64_t offset : offsets) {
        appendBigEndian(bytes, offset, 4);
    }
    // The trailer is 32 bytes: six zero bytes, the offset and reference sizes, then the object
    // count, top object index 0 and the offset table's position, each 8 bytes big-endian.
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(4);  // offset size
    bytes.push_back(4);  // reference size
    appendBigEndian(bytes, depth, 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, offsetTable, 8);
    return bytes;
}

// The story dictionary mixes every scalar kind with a nested array. The root array holds it twice
// plus an empty dictionary, so one document covers repeated objects and an empty container.
Value storyDocument() {
    Value story = {
        {"title", "Været blir bedre"},
        {"link", "http://www.vela.test/nyheter/a-1234.html?wf=iphoneApp"},
        {"guid", 1234},
        {"pubDate", Date::withTimeIntervalSince1970(1335866400)},
        {"thumbnail", Data{0x89, 'P', 'N', 'G', 0x00, 0xFF}},
        {"rating", 4.5},
        {"isLive", false},
        {"tags", Value::array({"weather", "oslo"})},
    };
    return Value::array({story, story, Value::dictionary()});
}

}  // namespace

TEST(PropertyListTest, EveryKindRoundTripsInBothFormats) {
    struct Case {
        const char* name;
        Value value;
    };
    // The cases cover the edges of each kind: integers at byte and 32-bit boundaries and at the
    // extremes of long long, reals that must not turn into integers, strings with multi-byte UTF-8
    // and XML markup characters, empty and non-empty data, dates around the epoch, and empty and
    // nested containers.
    const Case cases[] = {
        {"true", Value(true)},
        {"false", Value(false)},
        {"zero", Value(0)},
        {"small", Value(255)},
        {"two bytes", Value(256)},
        {"past 32 bits", Value(4294967296LL)},
        {"largest", Value(std::numeric_limits<long long>::max())},
        {"minus one", Value(-1)},
        {"negative", Value(-123456789012LL)},
        {"smallest", Value(std::numeric_limits<long long>::min())},
        {"fraction", Value(0.1)},
        {"negative real", Value(-2.5)},
        {"whole real stays real", Value(3.0)},
        {"huge real", Value(1e300)},
        {"empty string", Value("")},
        {"text", Value("plain")},
        {"unicode", Value("Været \xe2\x9c\x93 \xf0\x9f\x98\x80 \xc3\xa6\xc3\xb8\xc3\xa5")},
        {"markup", Value("<a href=\"x\">&amp; ]]></a>")},
        {"white space", Value("  line\nbreak\ttab  ")},
        {"empty data", Value(Data{})},
        {"binary data", Value(Data{0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF})},
        {"date", Value(Date::withTimeIntervalSince1970(1335866400))},
        {"date before 2001", Value(Date::withTimeIntervalSince1970(641692800))},
        {"epoch", Value(Date())},
        {"empty array", Value::array()},
        {"empty dictionary", Value::dictionary()},
        {"nested containers", Value{{"a", Value::array({Value::array({1, "two"}), Value{{"deep", Value{{"x", 1.5}}}}})},
                                    {"\xc3\xa6\xc3\xb8\xc3\xa5 key", Value::array()}}},
        {"story document", storyDocument()},
    };
    for (auto format : {PropertyList::Format::Binary, PropertyList::Format::XML}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formatName(format)) + ": " + c.name);
            // Each value is checked bare as the root, then again inside a dictionary and an array,
            // so it is also written as a nested object and not only as the top object.
            EXPECT_TRUE(identical(roundTrip(c.value, format), c.value));
            Value wrapped = {{"item", Value::array({c.value})}};
            EXPECT_TRUE(identical(roundTrip(wrapped, format), wrapped));
        }
    }
}

TEST(PropertyListTest, BinaryDatesKeepFractionsOfASecond) {
    // Each case sits at or near the date reference offset, where the stored interval turns
    // negative or tiny.
    const double cases[] = {
        1335866400.25,                     // after 2001
        Date::referenceDateOffset - 4.75,  // a few seconds before 2001
        Date::referenceDateOffset - 86400 * 365.25 * 20 + 0.5,
        Date::referenceDateOffset + 0.000001,
    };
    for (double seconds : cases) {
        SCOPED_TRACE(seconds);
        Value back = roundTrip(Value(Date(seconds)), PropertyList::Format::Binary);
        ASSERT_TRUE(back.isDate());
        // The 1e-6 tolerance allows a microsecond of rounding.
        EXPECT_NEAR(back.date().timeIntervalSince1970(), seconds, 1e-6);
    }
}

TEST(PropertyListTest, FormatsAreRecognisedByTheirBytes) {
    Value document = storyDocument();
    platform::PropertyListWriting binary = PropertyList::write(document, PropertyList::Format::Binary);
    ASSERT_TRUE(binary.ok());
    // A binary document begins with the eight bytes "bplist00", and isBinary must recognise a
    // string_view over the same bytes.
    EXPECT_EQ(std::string(binary.bytes.begin(), binary.bytes.begin() + 8), "bplist00");
    EXPECT_TRUE(PropertyList::isBinary(
        std::string_view(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size())));

    platform::PropertyListWriting xml = PropertyList::write(document, PropertyList::Format::XML);
    ASSERT_TRUE(xml.ok());
    std::string text(xml.bytes.begin(), xml.bytes.end());
    // rfind from position 0 can only match at the start, so this checks that the XML declaration
    // comes first.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    // The story's pubDate must appear as a UTC timestamp with a Z suffix.
    EXPECT_NE(text.find("<date>2012-05-01T10:00:00Z</date>"), std::string::npos);
}

TEST(PropertyListTest, HandWrittenXMLReads) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <!-- a comment with <array> inside is no container -->
    <key>moduleTitle</key><string>Blogg</string>
    <key>rootObjectMaxAge</key><integer>300</integer>
    <key>navBarAlpha</key><real>0.5</real>
    <key>useCache</key><true/>
    <key>showWeather</key><false/>
    <key>URLRewriteRules</key>
    <array>
        <dict><key>search</key><string>&amp;wf=web</string><key>replace</key><string></string></dict>
    </array>
    <key>empty</key><array/>
    <key>token</key><data>AAEC/w==</data>
    <key>expires</key><date>2012-05-01T10:00:00Z</date>
</dict>
</plist>
)";
    // The reader must skip the DOCTYPE, the comment and the indentation, and the <array> inside
    // the comment must not open a container.
    platform::PropertyListReading reading = PropertyList::read(text);
    ASSERT_TRUE(reading.ok()) << reading.error;
    const Value& root = reading.value;
    EXPECT_EQ(root["moduleTitle"].string(), "Blogg");
    EXPECT_TRUE(root["rootObjectMaxAge"].isInteger());
    EXPECT_EQ(root["rootObjectMaxAge"].integer(), 300);
    EXPECT_DOUBLE_EQ(root["navBarAlpha"].real(), 0.5);
    EXPECT_TRUE(root["useCache"].isBool() && root["useCache"].flag());
    EXPECT_TRUE(root.has("showWeather"));
    EXPECT_EQ(root["URLRewriteRules"][0]["search"].string(), "&wf=web");
    EXPECT_TRUE(root["URLRewriteRules"][0]["replace"].isString());
    EXPECT_TRUE(root["empty"].isArray());
    // The base64 text in the data element must decode to exactly these four bytes.
    EXPECT_EQ(root["token"].data(), (Data{0x00, 0x01, 0x02, 0xFF}));
    EXPECT_EQ(root["expires"].date().timeIntervalSince1970(), 1335866400);
}

TEST(PropertyListTest, UnreadableBytesGiveNoValueAndAReason) {
    // The truncated and damaged cases both start from a valid binary write of storyDocument.
    Data binary = PropertyList::write(storyDocument(), PropertyList::Format::Binary).bytes;
    Data truncatedBinary(binary.begin(), binary.begin() + binary.size() / 2);
    Data damagedTrailer = binary;
    damagedTrailer[damagedTrailer.size() - 26] = 0xFF;  // the object count
    std::string xml = nestedXML(3);

    struct Case {
        const char* name;
        Data bytes;
    };
    // The cases reach each place a reader can fail: no bytes, unknown headers, truncated or
    // damaged binary, XML that is cut off, is not a plist, or holds unknown or unclosed elements,
    // chains one past maximumDepth or 200000 deep in both formats, and a binary array that
    // contains itself.
    const Case cases[] = {
        {"nothing", Data{}},
        {"plain text", bytesOf("hello, world")},
        {"binary header only", bytesOf("bplist00")},
        {"binary header and garbage", bytesOf("bplist00 this is not what follows a header at all")},
        {"unknown binary version", bytesOf("bplist17")},
        {"truncated binary", truncatedBinary},
        {"damaged trailer", damagedTrailer},
        {"truncated XML", bytesOf(xml.substr(0, xml.size() / 2))},
        {"XML of something else", bytesOf("<?xml version=\"1.0\"?><rss><channel/></rss>")},
        {"unknown element", bytesOf("<plist version=\"1.0\"><colour>red</colour></plist>")},
        {"unclosed dictionary", bytesOf("<plist version=\"1.0\"><dict><key>a</key>")},
        {"XML nested too deeply", bytesOf(nestedXML(PropertyList::maximumDepth + 1))},
        {"XML nested far too deeply", bytesOf(nestedXML(200000))},
        {"binary nested too deeply", nestedBinary(PropertyList::maximumDepth + 1)},
        {"binary nested far too deeply", nestedBinary(200000)},
        {"binary that contains itself", nestedBinary(3, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PropertyListReading reading = PropertyList::read(c.bytes);
        EXPECT_FALSE(reading.ok());
        // A failed read must leave no partial value behind, only the reason.
        EXPECT_TRUE(reading.value.isNone());
        EXPECT_FALSE(reading.error.empty());
    }
}

TEST(PropertyListTest, NestingUpToTheLimitReads) {
    // The hand-made binary chain is what libplist reads when it is short…
    platform::PropertyListReading shallow = PropertyList::read(nestedBinary(3));
    ASSERT_TRUE(shallow.ok()) << shallow.error;
    // nestedBinary(3) must decode to three arrays, each holding the next, with the innermost one
    // empty.
    EXPECT_TRUE(identical(shallow.value, Value::array({Value::array({Value::array()})})));
    // …and up to the limit in both formats.
    EXPECT_TRUE(PropertyList::read(nestedBinary(PropertyList::maximumDepth)).ok());
    platform::PropertyListReading xml = PropertyList::read(bytesOf(nestedXML(PropertyList::maximumDepth)));
    EXPECT_TRUE(xml.ok()) << xml.error;
}

TEST(PropertyListTest, DamagedBytesNeverCrash) {
    Data binary = PropertyList::write(storyDocument(), PropertyList::Format::Binary).bytes;
    // Every byte of a valid binary document is replaced in turn by 0x00, by 0xFF and by itself
    // with the top bit flipped. Either outcome is accepted, as long as a failure carries a reason
    // and nothing crashes.
    for (std::size_t i = 0; i < binary.size(); ++i) {
        for (std::uint8_t replacement :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(binary[i] ^ 0x80)}) {
            Data damaged = binary;
            damaged[i] = replacement;
            platform::PropertyListReading reading = PropertyList::read(damaged);
            EXPECT_TRUE(reading.ok() || !reading.error.empty());
        }
    }
    Data xml = PropertyList::write(storyDocument(), PropertyList::Format::XML).bytes;
    // Every prefix of the XML document, from empty to one byte short, must either read or fail
    // with a reason.
    for (std::size_t length = 0; length < xml.size(); ++length) {
        platform::PropertyListReading reading = PropertyList::read(Data(xml.begin(), xml.begin() + length));
        EXPECT_TRUE(reading.ok() || !reading.error.empty());
    }
    for (std::size_t i = 0; i < xml.size(); ++i) {
        // Each byte is then replaced in turn by a markup character or a zero byte.
        for (std::uint8_t replacement : {'\0', '<', '>', '&', '/', '"'}) {
            Data damaged = xml;
            damaged[i] = replacement;
            platform::PropertyListReading reading = PropertyList::read(damaged);
            EXPECT_TRUE(reading.ok() || !reading.error.empty());
        }
    }
}

TEST(PropertyListTest, ValuesWithoutAPropertyListFormRefuseToWriteAndSayWhere) {
    // The null at index 1 of "items" has no property-list form, and the error must name its path.
    Value document = {{"items", Value::array({"fine", Value::null()})}};
    for (auto format : {PropertyList::Format::Binary, PropertyList::Format::XML}) {
        platform::PropertyListWriting writing = PropertyList::write(document, format);
        EXPECT_FALSE(writing.ok());
        EXPECT_TRUE(writing.bytes.empty());
        EXPECT_NE(writing.error.find(".items[1]"), std::string::npos) << writing.error;
    }
    // A default-constructed Value has no property-list form either.
    EXPECT_FALSE(PropertyList::write(Value(), PropertyList::Format::Binary).ok());

    Value deep = Value::array();
    // The loop wraps the initial empty array maximumDepth times, giving maximumDepth + 1 nested
    // arrays, one more than reading accepts, so writing must refuse it too.
    for (int i = 0; i < PropertyList::maximumDepth; ++i) {
        deep = Value::array({deep});
    }
    EXPECT_FALSE(PropertyList::write(deep, PropertyList::Format::Binary).ok());
}

TEST(PropertyListTest, FilesAreWrittenAndReadWhole) {
    TemporaryHome home;
    std::string path = home.path() + "/document.plist";
    std::string error;
    ASSERT_TRUE(PropertyList::writeFile(storyDocument(), path, PropertyList::Format::Binary, &error)) << error;
    EXPECT_TRUE(identical(PropertyList::readFile(path).value, storyDocument()));
    // The stored root is an array, so the array reader returns it and the dictionary reader
    // returns no value.
    EXPECT_TRUE(PropertyList::arrayWithContentsOfFile(path).isArray());
    EXPECT_TRUE(PropertyList::dictionaryWithContentsOfFile(path).isNone());

    platform::PropertyListReading missing = PropertyList::readFile(home.path() + "/missing.plist");
    EXPECT_FALSE(missing.ok());
    // The failure reason must name the file that could not be read.
    EXPECT_NE(missing.error.find("missing.plist"), std::string::npos);
    EXPECT_TRUE(PropertyList::dictionaryWithContentsOfFile(home.path() + "/missing.plist").isNone());

    // A null root is refused before anything is written, so the earlier binary file must still
    // read back whole.
    EXPECT_FALSE(PropertyList::writeFile(Value::null(), path, PropertyList::Format::XML, &error));
    EXPECT_TRUE(identical(PropertyList::readFile(path).value, storyDocument()))
        << "a refused write must leave the old file";
}
