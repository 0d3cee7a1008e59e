#include "helpers/GXXPathQuery.h"

#include <gtest/gtest.h>

#include "helpers/XPathNodeQuery.h"

using platform::Value;

namespace {

// Entities the parser leaves double-escaped reach the query as "&aring;" and
// are decoded there.
const char* const document = R"(<items>
<item url="http://www.vela.test/1">
  <title> Bl&amp;aring;b&amp;aelig;r &amp;amp; fl&#248;te </title>
  <summary>
  </summary>
  <description><![CDATA[In <b>Oslo</b> &amp; Bergen]]></description>
  <link> </link>
</item>
<item url="http://www.vela.test/2"><title>Second</title></item>
</items>)";

Value items() { return nodeArrayFromXMLData(std::string_view(document), "/items/item"); }

TEST(GXXPathQueryTest, CollectsRegisteredNodeAndAttributeContents) {
    Value item = items()[0];
    GXXPathQuery query;
    query.prepareToAddFromNodeContentWithNodeName("title", "headline");
    query.prepareToAddFromNodeContentWithNodeName("summary", "summary");
    query.prepareToAddFromNodeContentWithNodeName("description", "text");
    query.addObjectsFromNodeContentArray(item["nodeChildArray"]);
    query.prepareToAddFromNodeContentWithNodeName("url", "link");
    query.addObjectsFromNodeContentArray(item["nodeAttributeArray"]);

    // The whitespace-only summary is not stored; the CDATA section stands in
    // for a description without text of its own.
    EXPECT_EQ(query.getContent(), (Value{{"headline", "Blåbær & fløte"},
                                         {"text", "In <b>Oslo</b> & Bergen"},
                                         {"link", "http://www.vela.test/1"}}));
}

TEST(GXXPathQueryTest, RegistrationsLastForOneCall) {
    GXXPathQuery query;
    query.prepareToAddFromNodeContentWithNodeName("title", "headline");
    query.addObjectsFromNodeContentArray(items()[0]["nodeChildArray"]);
    query.addObjectsFromNodeContentArray(items()[1]["nodeChildArray"]);
    EXPECT_EQ(query.objectForKey("headline"), Value("Blåbær & fløte"));
}

TEST(GXXPathQueryTest, LaterNodesWinAndEmptyDestinationsAreSkipped) {
    Value nodes = Value::array({
        {{"nodeName", "title"}, {"nodeContent", "first"}},
        {{"nodeName", "title"}, {"nodeContent", "second"}},
        {{"nodeName", "ignored"}, {"nodeContent", "x"}},
        {{"attributeName", "title"}, {"nodeContent", "third"}},
        {{"nodeContent", "no name"}},
    });
    GXXPathQuery query;
    query.prepareToAddFromNodeContentWithNodeName("title", "t");
    query.prepareToAddFromNodeContentWithNodeName("ignored", "");
    query.addObjectsFromNodeContentArray(nodes);
    EXPECT_EQ(query.getContent(), (Value{{"t", "third"}}));
}

TEST(GXXPathQueryTest, DirectEntriesAndReset) {
    GXXPathQuery query;
    query.setObject("value", "key");
    query.getContent().set("other", "through the dictionary");
    EXPECT_EQ(query.objectForKey("key"), Value("value"));
    EXPECT_EQ(query.objectForKey("other"), Value("through the dictionary"));

    query.prepareToAddFromNodeContentWithNodeName("title", "headline");
    query.reset();
    EXPECT_TRUE(query.getContent().empty());
    query.addObjectsFromNodeContentArray(items()[0]["nodeChildArray"]);
    EXPECT_TRUE(query.getContent().empty());
}

}  // namespace
