#include "helpers/XPathNodeQuery.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "platform/foundation/Log.h"

using platform::LogCapture;
using platform::Value;

namespace {

const char* const feed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/">
<channel>
<title>Vela</title>
<item>
  <title>  Hello
</title>
  <link>http://www.vela.test/a/1</link>
  <description> <![CDATA[<p>Some <b>bold</b> text</p> ]]> </description>
  <guid id=" 42 ">1</guid>
  <media:thumbnail url="http://img.vela.test/1.jpg"/>
  <!-- checked -->
</item>
<item><title>Second</title><link>l2</link></item>
</channel>
</rss>)";

TEST(XPathNodeQueryTest, ReadsFeedItemsIntoNodeDictionaries) {
    LogCapture log;
    Value items = nodeArrayFromXMLData(std::string_view(feed), "/rss/channel/item");

    Value first = {{"nodeName", "item"},
                   {"nodeContent", ""},  // the whitespace between its elements
                   {"nodeChildArray",
                    Value::array({
                        {{"nodeName", "title"}, {"nodeContent", "Hello"}},
                        {{"nodeName", "link"}, {"nodeContent", "http://www.vela.test/a/1"}},
                        {{"nodeName", "description"},
                         {"nodeContent", ""},
                         {"nodeChildArray", Value::array({{{"nodeContent", "<p>Some <b>bold</b> text</p> "}}})}},
                        {{"nodeName", "guid"},
                         {"nodeContent", "1"},
                         {"nodeAttributeArray", Value::array({{{"attributeName", "id"}, {"nodeContent", "42"}}})}},
                        {{"nodeName", "thumbnail"},
                         {"nodeAttributeArray",
                          Value::array({{{"attributeName", "url"}, {"nodeContent", "http://img.vela.test/1.jpg"}}})}},
                        {{"nodeName", "comment"}, {"nodeContent", " checked "}},
                    })}};
    Value second = {{"nodeName", "item"},
                    {"nodeChildArray", Value::array({
                                           {{"nodeName", "title"}, {"nodeContent", "Second"}},
                                           {{"nodeName", "link"}, {"nodeContent", "l2"}},
                                       })}};
    ASSERT_EQ(items.count(), 2u);
    EXPECT_EQ(items[0], first) << items[0].description();
    EXPECT_EQ(items[1], second) << items[1].description();
    EXPECT_TRUE(log.lines().empty());
}

struct NodeCase {
    const char* name;
    const char* xml;
    const char* query;
    Value expected;
};

TEST(XPathNodeQueryTest, NodeKinds) {
    const NodeCase cases[] = {
        {"mixed content runs trimmed texts together", "<r><p> x <b>y</b> z </p></r>", "/r/p",
         Value::array({{{"nodeName", "p"},
                        {"nodeContent", "xz"},
                        {"nodeChildArray", Value::array({{{"nodeName", "b"}, {"nodeContent", "y"}}})}}})},
        {"only a CDATA section", "<d><![CDATA[ <i>a</i> ]]></d>", "/d",
         Value::array({{{"nodeName", "d"}, {"nodeChildArray", Value::array({{{"nodeContent", " <i>a</i> "}}})}}})},
        {"processing instruction", "<r><?target  some data ?></r>", "/r",
         Value::array({{{"nodeName", "r"},
                        {"nodeChildArray", Value::array({{{"nodeName", "target"}, {"nodeContent", "some data "}}})}}})},
        {"predefined and character entities are replaced", "<t>Fish &amp; chips &#229; &lt;3</t>", "/t",
         Value::array({{{"nodeName", "t"}, {"nodeContent", "Fish & chips å <3"}}})},
        {"declared entity becomes a child", "<!DOCTYPE r [<!ENTITY who \"World\">]><r>Hello &who;!</r>", "/r",
         Value::array({{{"nodeName", "r"},
                        {"nodeContent", "Hello!"},
                        {"nodeChildArray", Value::array({{{"nodeName", "who"}, {"nodeContent", "World"}}})}}})},
        {"attribute value is trimmed", "<g id=\" 42 \" empty=\"\"/>", "/g",
         Value::array({{{"nodeName", "g"},
                        {"nodeAttributeArray", Value::array({{{"attributeName", "id"}, {"nodeContent", "42"}},
                                                             {{"attributeName", "empty"}, {"nodeContent", ""}}})}}})},
        {"only an attribute's first child counts", "<!DOCTYPE r [<!ENTITY e \"E\">]><r a=\" x &e; y\"/>", "/r",
         Value::array({{{"nodeName", "r"},
                        {"nodeAttributeArray", Value::array({{{"attributeName", "a"}, {"nodeContent", "x"}}})}}})},
        {"selected attribute", "<r id=\" 7 \"/>", "/r/@id", Value::array({{{"nodeName", "id"}, {"nodeContent", "7"}}})},
        {"selected text keeps its white space", "<r> a <b/> c </r>", "/r/text()",
         Value::array(
             {{{"nodeName", "text"}, {"nodeContent", " a "}}, {{"nodeName", "text"}, {"nodeContent", " c "}}})},
        {"document node", "<r/>", "/", Value::array({{{"nodeChildArray", Value::array({{{"nodeName", "r"}}})}}})},
        {"declared prefix is dropped", "<r xmlns:m=\"urn:m\"><m:t>x</m:t></r>", "/r/*",
         Value::array({{{"nodeName", "t"}, {"nodeContent", "x"}}})},
        {"undeclared prefix stays in the name", "<r><m:t>x</m:t></r>", "/r/*",
         Value::array({{{"nodeName", "m:t"}, {"nodeContent", "x"}}})},
        {"default namespace hides un-prefixed paths", "<r xmlns=\"urn:d\"><t/></r>", "/r/t", Value::array()},
        {"no match", "<r/>", "/r/nothing", Value::array()},
        {"namespace nodes", "<r xmlns:m=\"urn:m\"/>", "/r/namespace::m",
         Value::array({{{"nodeName", "m"}, {"nodeContent", "urn:m"}}})},
        {"declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>bl\xe5</r>", "/r",
         Value::array({{{"nodeName", "r"}, {"nodeContent", "blå"}}})},
        {"broken document is recovered", "<r><a>1</a><b>2</r>", "/r/*",
         Value::array({{{"nodeName", "a"}, {"nodeContent", "1"}}, {{"nodeName", "b"}, {"nodeContent", "2"}}})},
        {"undeclared entity and bare ampersand are dropped by recovery", "<r>a &foo; &amp b</r>", "/r",
         Value::array({{{"nodeName", "r"}, {"nodeContent", "a   b"}}})},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Value nodes = nodeArrayFromXMLData(std::string_view(c.xml), c.query);
        EXPECT_EQ(nodes, c.expected) << c.name << "\n" << nodes.description();
        EXPECT_TRUE(log.lines().empty()) << c.name;
    }
}

TEST(XPathNodeQueryTest, FailuresAreLoggedAndAnsweredWithNothing) {
    struct FailureCase {
        std::string xml;
        const char* query;
        const char* logLine;
    };
    const FailureCase cases[] = {
        {"", "/r", "Unable to parse."},
        {"not xml at all", "/", "Unable to parse."},
        {std::string("\x01\x02\xff\0", 4), "/", "Unable to parse."},
        {"<r/>", "count(/r)", "Nodes was nil."},
        {"<r/>", "string(/r)", "Nodes was nil."},
        {"<r><m:t/></r>", "/r/m:t", "Unable to evaluate XPath."},
        {"<r/>", "/r[", "Unable to evaluate XPath."},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Value nodes = nodeArrayFromXMLData(std::string_view(c.xml), c.query);
        EXPECT_TRUE(nodes.isNone()) << c.query;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logLine}) << c.xml << " " << c.query;
    }
}

TEST(XPathNodeQueryTest, ReadsDataBytes) {
    std::string text = "<r><t>x</t></r>";
    platform::Data bytes(text.begin(), text.end());
    EXPECT_EQ(nodeArrayFromXMLData(bytes, "/r/t"), Value::array({{{"nodeName", "t"}, {"nodeContent", "x"}}}));
}

TEST(XPathNodeQueryTest, WorksOnParsedDocumentsAndSingleNodes) {
    std::string text = "<r> a <b>c</b> d </r>";
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "", nullptr, 1);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(nodeArrayFromDocument(document, "//b"), Value::array({{{"nodeName", "b"}, {"nodeContent", "c"}}}));

    xmlNode* firstText = xmlDocGetRootElement(document)->children;
    Value parent = {{"nodeContent", "before"}};
    EXPECT_TRUE(nodeDictionaryForNode(firstText, &parent).isNone());
    EXPECT_EQ(parent, (Value{{"nodeContent", "beforea"}}));
    EXPECT_EQ(nodeDictionaryForNode(firstText, nullptr), (Value{{"nodeName", "text"}, {"nodeContent", " a "}}));
    EXPECT_TRUE(nodeDictionaryForNode(nullptr, nullptr).isNone());
    xmlFreeDoc(document);

    LogCapture log;
    EXPECT_TRUE(nodeArrayFromDocument(nullptr, "/").isNone());
    EXPECT_TRUE(log.contains("Unable to create XPath context."));
}

}  // namespace

// Streamed, the first items are the same dictionaries the query gives, the
// ones past the limit are left, and a document that breaks off says so.
TEST(XPathNodeQueryTest, FirstNodesStreamedAreThoseOfTheQuery) {
    const std::string text = feed;
    platform::Data bytes(text.begin(), text.end());
    Value queried = nodeArrayFromXMLData(text, "/rss/channel/item");
    bool whole = false;
    Value streamed = firstNodesFromXMLData(bytes, {"rss", "channel", "item"}, 10, whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(streamed, queried);

    Value first = firstNodesFromXMLData(bytes, {"rss", "channel", "item"}, 1, whole);
    EXPECT_TRUE(whole) << "the items past the limit are still read to the end";
    ASSERT_EQ(first.count(), 1u);
    EXPECT_EQ(first[0], queried[0]);

    // An "item" elsewhere than on the path is none of them.
    std::string nested =
        "<rss><channel><x><item><title>no</title></item></x><item><title>yes</title></item>"
        "</channel><item><title>no</title></item></rss>";
    Value onPath = firstNodesFromXMLData(platform::Data(nested.begin(), nested.end()), {"rss", "channel", "item"}, 10,
                                         whole);
    ASSERT_EQ(onPath.count(), 1u);
    EXPECT_EQ(onPath[0]["nodeChildArray"][0]["nodeContent"].string(), "yes");

    LogCapture log;
    std::string broken = text.substr(0, text.find("<item><title>Second"));
    firstNodesFromXMLData(platform::Data(broken.begin(), broken.end()), {"rss", "channel", "item"}, 10, whole);
    EXPECT_FALSE(whole);
    std::string garbage = "\x89PNG\r\n\x1a\n";
    EXPECT_FALSE(firstNodesFromXMLData(platform::Data(garbage.begin(), garbage.end()), {"rss"}, 10, whole));
    EXPECT_FALSE(whole);
}
