/*
 * Tests an XML reader and the XPath queries run over it. parse turns text into an optional
 * document and, when it fails, fills in a reason. nodes, select and stringValue evaluate
 * expressions against the document, and the nodes they return report their kind, name, text,
 * parent, children and attributes. Most tests share one feed that holds a namespace prefix,
 * escaped characters, a CDATA block, a comment and a self-closing element. The later tests cover
 * declared and external entities, truncated and non-XML input, and nodes that are used after the
 * document that produced them has gone.
 */
#include "format/XMLDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using format::XMLDocument;
using format::XMLNode;
using format::XPathSelection;
using Kind = format::XMLNode::Kind;

namespace {

// The title's leading spaces and trailing newline, the CDATA block padded with spaces, and the
// escaped ampersand inside an attribute are all deliberate: the tests check the exact text each of
// them produces.
const char* const feed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/">
  <channel>
    <title>Vela Nyheter</title>
    <item>
      <title>  Fish &amp; chips
</title>
      <link>http://www.vela.test/a/1</link>
      <description> <![CDATA[<p>Bold &amp; raw</p>]]> </description>
      <!-- a note -->
      <enclosure url="http://img.vela.test/1.jpg?w=100&amp;h=50" type="image/jpeg"/>
      <media:thumbnail url="http://img.vela.test/t1.jpg"/>
    </item>
    <item><title>Second</title><link>http://www.vela.test/a/2</link></item>
  </channel>
</rss>
)";

// Turns nodes into their names so a whole list can be compared at once; a node without a name
// shows as "(none)".
std::vector<std::string> names(const std::vector<XMLNode>& nodes) {
    std::vector<std::string> found;
    for (const XMLNode& node : nodes) {
        found.push_back(node.name().value_or("(none)"));
    }
    return found;
}

// Parses text that must be valid. When parsing fails it records the reason and aborts, because
// there is no document it could return.
XMLDocument parsed(const std::string& text) {
    std::string reason;
    std::optional<XMLDocument> document = XMLDocument::parse(text, &reason);
    if (!document) {
        ADD_FAILURE() << "not parsed: " << reason;
        std::abort();
    }
    return *document;
}

}  // namespace

TEST(XMLDocumentTest, SelectsElementsAndReadsTheirText) {
    XMLDocument document = parsed(feed);
    std::vector<XMLNode> items = document.nodes("/rss/channel/item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind(), Kind::Element);
    EXPECT_EQ(items[0].name(), "item");
    // The media:thumbnail element is listed by its local name, "thumbnail", without the prefix.
    EXPECT_EQ(names(items[0].childElements()),
              (std::vector<std::string>{"title", "link", "description", "enclosure", "thumbnail"}));
    EXPECT_EQ(names(items[1].childElements()), (std::vector<std::string>{"title", "link"}));

    XMLNode title = items[0].childElements()[0];
    // The escaped ampersand comes back as a plain "&", and the whitespace around the title is kept
    // as it is, not trimmed.
    EXPECT_EQ(title.stringValue(), "  Fish & chips\n");
    // XPath positions start at 1, so item[2] is the second item, whose link ends in "/a/2".
    EXPECT_EQ(document.stringValue("/rss/channel/item[2]/link"), "http://www.vela.test/a/2");
    EXPECT_EQ(document.stringValue("/rss/channel/title"), "Vela Nyheter");
    EXPECT_EQ(document.rootElement().name(), "rss");
    EXPECT_EQ(document.documentNode().kind(), Kind::Document);
    EXPECT_EQ(title.parent(), items[0]);
    // Only the document node has no parent, so this is how a walk up the tree knows to stop.
    EXPECT_FALSE(document.documentNode().parent().has_value());
}

TEST(XMLDocumentTest, AttributesCommentsAndCDATAKeepTheirShape) {
    XMLDocument document = parsed(feed);
    XMLNode enclosure = document.nodes("//enclosure")[0];
    // The attribute value comes back with "&amp;" turned into "&". An attribute that is absent
    // gives an empty optional, not an empty string.
    EXPECT_EQ(enclosure.attribute("url"), "http://img.vela.test/1.jpg?w=100&h=50");
    EXPECT_FALSE(enclosure.attribute("length").has_value());
    std::vector<XMLNode> attributes = enclosure.attributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].kind(), Kind::Attribute);
    EXPECT_EQ(names(attributes), (std::vector<std::string>{"url", "type"}));
    // An attribute node has one Text child that carries its value.
    ASSERT_EQ(attributes[1].children().size(), 1u);
    EXPECT_EQ(attributes[1].children()[0].kind(), Kind::Text);
    EXPECT_EQ(attributes[1].children()[0].ownText(), "image/jpeg");

    std::vector<XMLNode> description = document.nodes("//description")[0].children();
    // The three children are the whitespace before the CDATA block, the block itself, and the
    // whitespace after it.
    ASSERT_EQ(description.size(), 3u);
    EXPECT_EQ(description[0].kind(), Kind::Text);
    EXPECT_EQ(description[0].name(), "text");
    EXPECT_EQ(description[1].kind(), Kind::CDATASection);
    EXPECT_FALSE(description[1].name().has_value());
    // Text inside CDATA stays raw: "&amp;" is not decoded there.
    EXPECT_EQ(description[1].ownText(), "<p>Bold &amp; raw</p>");

    std::vector<XMLNode> comments = document.nodes("//item[1]/comment()");
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].kind(), Kind::Comment);
    EXPECT_EQ(comments[0].name(), "comment");
    EXPECT_EQ(comments[0].ownText(), " a note ");
    // An element has no own text even when its descendants do, unlike stringValue.
    EXPECT_FALSE(document.rootElement().ownText().has_value());
}

TEST(XMLDocumentTest, DirectlySelectedAttributesAndTextNodes) {
    XMLDocument document = parsed(feed);
    // "*" matches any element name whatever its namespace, so both the enclosure's url and the
    // thumbnail's url are found, in document order.
    std::vector<XMLNode> urls = document.nodes("//item/*/@url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[1].name(), "url");
    EXPECT_EQ(urls[1].stringValue(), "http://img.vela.test/t1.jpg");
    std::vector<XMLNode> texts = document.nodes("//item[2]/title/text()");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].kind(), Kind::Text);
    EXPECT_EQ(texts[0].ownText(), "Second");
}

TEST(XMLDocumentTest, SelectionOutcomes) {
    XMLDocument document = parsed(feed);
    struct Case {
        const char* expression;
        XPathSelection::Status status;
        std::size_t count;
    };
    const Case cases[] = {
        {"/rss/channel/item", XPathSelection::Status::Nodes, 2},
        {"/rss/channel/nothing", XPathSelection::Status::Nodes, 0},
        {"//thumbnail", XPathSelection::Status::Nodes, 0},  // in a namespace: not matched
        {"//media:thumbnail", XPathSelection::Status::EvaluationFailed, 0},
        {"//item[", XPathSelection::Status::EvaluationFailed, 0},
        {"count(//item)", XPathSelection::Status::NotANodeSet, 0},
        {"string(//title)", XPathSelection::Status::NotANodeSet, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        XPathSelection selection = document.select(c.expression);
        EXPECT_EQ(selection.status, c.status);
        EXPECT_EQ(selection.nodes.size(), c.count);
        // A reason is given exactly when the selection did not succeed, including the NotANodeSet
        // cases.
        EXPECT_EQ(selection.reason.empty(), selection.ok());
    }
    // stringValue also accepts expressions that do not yield nodes: the count of two items comes
    // back as "2", while an expression that fails to evaluate gives nothing.
    EXPECT_EQ(document.stringValue("count(//item)"), "2");
    EXPECT_FALSE(document.stringValue("//item[").has_value());
}

TEST(XMLDocumentTest, DeclaredEntitiesStayReferences) {
    XMLDocument document = parsed(R"(<?xml version="1.0"?>
<!DOCTYPE result [ <!ENTITY who "Vela"> ]>
<result><status>ok</status><by>&who; &#229;</by></result>)");
    EXPECT_EQ(document.stringValue("/result/status"), "ok");
    std::vector<XMLNode> by = document.nodes("/result/by")[0].children();
    ASSERT_EQ(by.size(), 2u);
    // The declared entity stays a reference node named "who" with no children; its replacement
    // text is still available through ownText.
    EXPECT_EQ(by[0].kind(), Kind::EntityReference);
    EXPECT_EQ(by[0].name(), "who");
    EXPECT_EQ(by[0].ownText(), "Vela");
    EXPECT_TRUE(by[0].children().empty());
    // The character reference is decoded and joined to the space before it in a single text node.
    EXPECT_EQ(by[1].ownText(), " å");
}

TEST(XMLDocumentTest, ExternalEntitiesAreNeverRead) {
    std::filesystem::path secret = std::filesystem::temp_directory_path() /
                                   ("vela-xml-secret-" + std::to_string(getpid()));
    // The file exists only while parse runs and is removed straight after it, so the check relies
    // on parse not reading it.
    std::ofstream(secret) << "SECRET-CONTENT";
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE doc [ <!ENTITY ext SYSTEM \"file://" + secret.string() +
                       "\"> ]>\n<doc>before &ext; after</doc>";
    std::optional<XMLDocument> document = XMLDocument::parse(text);
    std::filesystem::remove(secret);
    ASSERT_TRUE(document.has_value());
    std::string value = document->rootElement().stringValue();
    // The text around the reference survives even though the external content never appears.
    EXPECT_EQ(value.find("SECRET"), std::string::npos) << value;
    EXPECT_NE(value.find("before"), std::string::npos);
}

TEST(XMLDocumentTest, BrokenDocumentsYieldWhatCouldBeBuilt) {
    // The input stops before <b> is closed, yet the part already read is still returned and can be
    // queried.
    std::optional<XMLDocument> document = XMLDocument::parse("<root><a>one</a><b>two");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->nodes("//a").size(), 1u);
    EXPECT_EQ(document->stringValue("//b"), "two");
}

TEST(XMLDocumentTest, UnparseableBytesGiveNothingAndAReason) {
    // Empty input, plain words, binary bytes and whitespace alone each give no document, and each
    // gives a reason.
    for (std::string bytes :
         {std::string(), std::string("not xml at all"), std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::string("   ")}) {
        SCOPED_TRACE(bytes);
        std::string reason;
        EXPECT_FALSE(XMLDocument::parse(bytes, &reason).has_value());
        EXPECT_FALSE(reason.empty());
    }
}

TEST(XMLDocumentTest, NodesKeepTheirDocumentAlive) {
    std::vector<XMLNode> items;
    {
        std::optional<XMLDocument> document = XMLDocument::parse(feed);
        ASSERT_TRUE(document.has_value());
        // The nodes are copied out of a document that goes out of scope at the closing brace; they
        // must keep that document's data alive to be read below.
        items = document->nodes("//item");
    }
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].childElements()[0].stringValue(), "Second");
}
