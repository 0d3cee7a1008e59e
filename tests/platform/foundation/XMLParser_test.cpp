/*
 * Tests the event-driven XMLParser through Recorder and the parse helper. Recorder is a delegate
 * that turns each callback into one text line. parse builds a parser on a string with external
 * entities off, runs it, and returns the result with the recorded lines and errors. The cases pin
 * the exact event order for well-formed input, and a single error event followed by a stop for
 * faulty input. They also cover documents over a megabyte, namespace handling, lazily built
 * attributes, entity limits, delegate aborts, and loading through the static contents loader.
 */
#include "platform/foundation/XMLParser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

using platform::XMLAttributes;
using platform::XMLParser;
using platform::XMLParserDelegate;
using platform::XMLParserError;

namespace {

// Writes every event as one line; adjacent pieces of text are joined, since
// the parser may hand text over in several pieces.
class Recorder : public XMLParserDelegate {
public:
    // One line per callback, in call order; errors appear here too, as error followed by the code.
    std::vector<std::string> events;
    std::vector<XMLParserError> errors;
    // When a started element has this name, the delegate calls abortParsing from inside the
    // callback. It is empty by default, so nothing aborts.
    std::string abortAtElement;

    void parserDidStartDocument(XMLParser&) override { add("document"); }
    void parserDidEndDocument(XMLParser&) override { add("end document"); }
    void didStartElement(XMLParser& parser, const std::string& name, const std::string& uri,
                         const std::string& qualifiedName, const XMLAttributes& attributes) override {
        std::string line = "<" + name;
        // The namespace part is written only when the parser passes a URI or qualified name, which
        // the namespaces-off cases expect to be empty.
        if (!uri.empty() || !qualifiedName.empty()) {
            line += " {" + uri + "}" + qualifiedName;
        }
        for (const auto& attribute : attributes) {
            line += " " + attribute.name + "=[" + attribute.value + "]";
        }
        add(line + ">");
        if (name == abortAtElement) {
            parser.abortParsing();
        }
    }
    void didEndElement(XMLParser&, const std::string& name, const std::string&, const std::string&) override {
        add("</" + name + ">");
    }
    void didStartMappingPrefix(XMLParser&, const std::string& prefix, const std::string& uri) override {
        add("map " + prefix + "=" + uri);
    }
    void didEndMappingPrefix(XMLParser&, const std::string& prefix) override { add("unmap " + prefix); }
    void foundCharacters(XMLParser&, std::string_view text) override {
        // Joins text to the previous line only when that line is text. Text the parser splits
        // therefore reads as one event, while text on either side of a CDATA block stays apart, as
        // the CDATA case's two whitespace lines show.
        if (!events.empty() && events.back().rfind("text ", 0) == 0) {
            events.back().append(text);
        } else {
            add("text " + std::string(text));
        }
    }
    void foundCDATA(XMLParser&, std::string_view block) override { add("cdata " + std::string(block)); }
    void foundComment(XMLParser&, std::string_view comment) override { add("comment " + std::string(comment)); }
    void foundProcessingInstruction(XMLParser&, const std::string& target, std::string_view data) override {
        add("pi " + target + " " + std::string(data));
    }
    void parseErrorOccurred(XMLParser&, const XMLParserError& error) override {
        errors.push_back(error);
        add("error " + std::to_string(error.code));
    }

private:
    void add(std::string line) { events.push_back(std::move(line)); }
};

struct ParseOutcome {
    bool parsed;
    std::vector<std::string> events;
    std::vector<XMLParserError> errors;
};

// The recorder's lines are copied out before returning, so the results outlive the parser and the
// delegate.
ParseOutcome parse(const std::string& document, bool processNamespaces = false, bool reportPrefixes = false) {
    auto recorder = std::make_shared<Recorder>();
    XMLParser parser(document);
    parser.setDelegate(recorder);
    parser.setShouldProcessNamespaces(processNamespaces);
    parser.setShouldReportNamespacePrefixes(reportPrefixes);
    // Turned off here so that no case depends on fetching anything.
    parser.setShouldResolveExternalEntities(false);
    bool parsed = parser.parse();
    return {parsed, recorder->events, recorder->errors};
}

using Events = std::vector<std::string>;

}  // namespace

TEST(XMLParserTest, EventSequencesOfWellFormedDocuments) {
    struct Case {
        const char* name;
        std::string document;
        Events events;
    };
    // Each case lists every event in order, from document start to end. References are decoded in
    // text and in attribute values, and &#229; and &#xE5; both give å. A self-closing element
    // gives a start and an end event. With namespaces off, an xmlns attribute is an ordinary
    // attribute and a prefix stays part of the name, even when undeclared. The entity e refers to
    // w, declared after it, and is expanded at each use, which gives two b elements. Latin-1 input
    // and a byte order mark come out as plain UTF-8 events.
    const Case cases[] = {
        {"entities in text and attributes",
         R"(<a x="1 &amp; 2" y="&lt;&#229;&#xE5;&quot;&apos;&gt;">t &amp; u &#229;&lt;&gt;&quot;</a>)",
         {"document", "<a x=[1 & 2] y=[<åå\"'>]>", "text t & u å<>\"", "</a>", "end document"}},
        {"an enclosure address with a query",
         R"(<item><enclosure url="http://img.vela.test/p.jpg?w=100&amp;h=50" type="image/jpeg"/></item>)",
         {"document", "<item>", "<enclosure url=[http://img.vela.test/p.jpg?w=100&h=50] type=[image/jpeg]>",
          "</enclosure>", "</item>", "end document"}},
        {"CDATA as its own event",
         "<description> <![CDATA[<p>Hi &amp; bye</p>]]> </description>",
         {"document", "<description>", "text  ", "cdata <p>Hi &amp; bye</p>", "text  ", "</description>",
          "end document"}},
        {"prefixed names with namespaces off",
         R"(<rss xmlns:media="http://media.test/"><media:title>M</media:title><title>T</title></rss>)",
         {"document", "<rss xmlns:media=[http://media.test/]>", "<media:title>", "text M", "</media:title>", "<title>",
          "text T", "</title>", "</rss>", "end document"}},
        {"an undeclared prefix is part of the name",
         "<item><media:title a:b=\"c\">M</media:title></item>",
         {"document", "<item>", "<media:title a:b=[c]>", "text M", "</media:title>", "</item>", "end document"}},
        {"entities the document declares",
         "<!DOCTYPE a [<!ENTITY who \"Vela\">]><a t=\"by &who;\">&who; news</a>",
         {"document", "<a t=[by Vela]>", "text Vela news", "</a>", "end document"}},
        {"markup inside a declared entity",
         "<!DOCTYPE a [<!ENTITY e \"<b x='1&amp;2 &w;'>bold &w;</b>\"><!ENTITY w \"W\">]>"
         "<a>&e;&e;</a>",
         {"document", "<a>", "<b x=[1&2 W]>", "text bold W", "</b>", "<b x=[1&2 W]>", "text bold W", "</b>", "</a>",
          "end document"}},
        {"comments and processing instructions",
         "<?xml version=\"1.0\"?><a><!--note--><?render fast?></a>",
         {"document", "<a>", "comment note", "pi render fast", "</a>", "end document"}},
        {"Latin-1 arrives as UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xf8\">bl\xe5"
         "b\xe6r</a>",
         {"document", "<a b=[ø]>", "text blåbær", "</a>", "end document"}},
        {"a byte order mark", "\xef\xbb\xbf<a>x</a>", {"document", "<a>", "text x", "</a>", "end document"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseOutcome outcome = parse(c.document);
        EXPECT_TRUE(outcome.parsed);
        EXPECT_EQ(outcome.events, c.events);
    }
}

TEST(XMLParserTest, AFaultyDocumentReportsOneErrorAndStops) {
    struct Case {
        const char* name;
        std::string document;
        Events events;
        int code;
    };
    // Events stop at the first error, with nothing after it, as the mismatched end tag case shows
    // by never reaching c. Text before the fault is still delivered, as AT before the bare
    // ampersand. An empty document gives only the error, with no document start, while text that
    // is not XML first starts the document.
    const Case cases[] = {
        {"broken off in the middle of an item",
         "<rss><item><title>One</title></item><item><title>Tw",
         {"document", "<rss>", "<item>", "<title>", "text One", "</title>", "</item>", "<item>", "<title>", "text Tw",
          "error 77"},
         77},
        {"a mismatched end tag, then more",
         "<a><b>x</a><c>never seen</c>",
         {"document", "<a>", "<b>", "text x", "error 76"},
         76},
        {"an undeclared entity", "<a>x&nbsp;y</a>", {"document", "<a>", "text x", "error 26"}, 26},
        {"a bare ampersand", "<a>AT&T</a>", {"document", "<a>", "text AT", "error 23"}, 23},
        {"an empty document", "", {"error 4"}, XMLParserError::documentEmpty},
        {"not XML at all", "Service Unavailable", {"document", "error 4"}, 4},
        {"two roots", "<a/><b/>", {"document", "<a>", "</a>", "error 5"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseOutcome outcome = parse(c.document);
        EXPECT_FALSE(outcome.parsed);
        EXPECT_EQ(outcome.events, c.events);
        // Exactly one error per faulty document, and its description is not empty.
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0].code, c.code);
        EXPECT_FALSE(outcome.errors[0].description.empty());
    }
}

// Documents of megabytes are read in slices: names, text, a two-byte letter
// and a Latin-1 letter fall across every kind of slice boundary, and a
// document broken off after megabytes still fails once, at its end.
TEST(XMLParserTest, ADocumentOfMegabytesReadsAsIfWhole) {
    struct Case {
        const char* name;
        const char* declaration;
        const char* letter;  // "å" as the document's encoding writes it
        bool brokenOff;
    };
    const Case cases[] = {
        {"UTF-8", "<?xml version=\"1.0\"?>", "\xc3\xa5", false},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xe5", false},
        {"broken off", "<?xml version=\"1.0\"?>", "\xc3\xa5", true},
    };
    // 30000 items of roughly 60 bytes each push the document past a megabyte. The padding of 0 to
    // 36 x's, from item % 37, moves every name, title text and letter to a different offset.
    const int items = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string document = std::string(c.declaration) + "<rss>";
        Events expected{"document", "<rss>"};
        for (int item = 0; item < items; ++item) {
            std::string padding(static_cast<std::size_t>(item % 37), 'x');
            document += "<item n=\"" + std::to_string(item) + "\"><title>bl" + c.letter + padding + "</title></item>";
            // The expected text is always the UTF-8 å, whatever encoding the document declares.
            expected.insert(expected.end(), {"<item n=[" + std::to_string(item) + "]>", "<title>",
                                             "text bl\xc3\xa5" + padding, "</title>", "</item>"});
        }
        document += "</rss>";
        expected.insert(expected.end(), {"</rss>", "end document"});
        if (c.brokenOff) {  // in the last title's text
            // Cuts the document just before the last </title>, inside that title's text. The last
            // four expected events go, and one error follows the partial text.
            document.resize(document.rfind("</title>"));
            expected.resize(expected.size() - 4);
            expected.push_back("error 77");
        }
        ASSERT_GT(document.size(), 1'000'000u);
        ParseOutcome outcome = parse(document);
        EXPECT_EQ(outcome.parsed, !c.brokenOff);
        EXPECT_EQ(outcome.errors.size(), c.brokenOff ? 1u : 0u);
        // Compared with == rather than EXPECT_EQ, so a failure prints the two counts instead of a
        // list of some 150000 lines.
        EXPECT_TRUE(outcome.events == expected) << outcome.events.size() << " events against " << expected.size();
    }
}

TEST(XMLParserTest, TheErrorTellsWhere) {
    XMLParser parser(std::string("<rss>\n<item>\n<title>x</item>"));
    EXPECT_FALSE(parser.parse());
    ASSERT_TRUE(parser.parserError().has_value());
    // The mismatched </item> is on the third line, and lines count from 1.
    EXPECT_EQ(parser.parserError()->line, 3);
    EXPECT_GT(parser.parserError()->column, 0);
}

TEST(XMLParserTest, NamespaceProcessingAndPrefixReporting) {
    const std::string document =
        R"(<rss xmlns:media="http://media.test/" xmlns="http://rss.test/"><media:title/><title/></rss>)";
    // With namespaces on, the first name is the local name and the event carries the URI and the
    // qualified name. The unprefixed rss takes the default namespace.
    EXPECT_EQ(parse(document, true).events,
              (Events{"document", "<rss {http://rss.test/}rss>", "<title {http://media.test/}media:title>", "</title>",
                      "<title {http://rss.test/}title>", "</title>", "</rss>", "end document"}));
    // Prefix reporting adds map events before the root starts, in declaration order, and unmap
    // events after it ends, in reverse order. The default namespace's prefix is empty.
    EXPECT_EQ(
        parse(document, true, true).events,
        (Events{"document", "map media=http://media.test/", "map =http://rss.test/", "<rss {http://rss.test/}rss>",
                "<title {http://media.test/}media:title>", "</title>", "<title {http://rss.test/}title>", "</title>",
                "</rss>", "unmap ", "unmap media", "end document"}));
    // With namespaces on, an undeclared prefix is an error, unlike in the namespaces-off case.
    ParseOutcome undeclared = parse("<a><x:b/></a>", true);
    EXPECT_FALSE(undeclared.parsed);
    EXPECT_EQ(undeclared.errors.size(), 1u);
}

TEST(XMLParserTest, NamesStayRightAcrossManyElements) {
    for (bool processNamespaces : {false, true}) {
        SCOPED_TRACE(processNamespaces ? "namespaces" : "no namespaces");
        // Two prefixes are declared on the root, and 600 children cycle through p, q and no
        // prefix, each with its own attribute name. This checks that names and URIs never carry
        // over between elements.
        std::string document = "<root xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">";
        // With namespaces on, the root reports an empty URI, since no default namespace is
        // declared, and its xmlns attributes are not listed. With namespaces off they are ordinary
        // attributes.
        Events expected = {"document", processNamespaces ? "<root {}root>" : "<root xmlns:p=[urn:p] xmlns:q=[urn:q]>"};
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 300; ++i) {
                std::string n = std::to_string(i);
                std::string prefix = i % 3 == 0 ? "p" : i % 3 == 1 ? "q" : "";
                std::string qualified = prefix.empty() ? "e" + n : prefix + ":e" + n;
                std::string uri = prefix.empty() ? "" : "urn:" + prefix;
                document += "<" + qualified + " a" + n + "=\"" + n + "\"/>";
                expected.push_back(processNamespaces
                                       ? "<e" + n + " {" + uri + "}" + qualified + " a" + n + "=[" + n + "]>"
                                       : "<" + qualified + " a" + n + "=[" + n + "]>");
                expected.push_back(processNamespaces ? "</e" + n + ">" : "</" + qualified + ">");
            }
        }
        document += "</root>";
        expected.insert(expected.end(), {"</root>", "end document"});
        ParseOutcome outcome = parse(document, processNamespaces);
        EXPECT_TRUE(outcome.parsed);
        EXPECT_EQ(outcome.events, expected);
    }
}

// Attributes are spelled out only when a delegate reads them: reading some
// elements' and not others', asking only their number, and keeping a copy
// after the callback all give the attributes of the element at hand.
TEST(XMLParserTest, AttributesAreThoseOfTheirElementHoweverTheyAreRead) {
    class Reader : public XMLParserDelegate {
    public:
        std::vector<std::size_t> sizes;
        std::vector<std::string> read;
        std::vector<XMLAttributes> kept;

        void didStartElement(XMLParser&, const std::string& name, const std::string&, const std::string&,
                             const XMLAttributes& attributes) override {
            // Every element's count is taken, so counting alone must be right for elements whose
            // attributes are never read.
            sizes.push_back(attributes.size());
            if (name == "b") {
                // value of an absent name gives empty text, so the second b, which has no
                // attributes, reads as |.
                read.push_back(attributes.value("x") + "|" + attributes.value("y"));
            } else if (name == "c") {
                kept.push_back(attributes);  // never read before it is copied
            } else if (name == "d") {
                // find gives nullptr for an absent name; d is probed once before it is copied.
                EXPECT_NE(attributes.find("z"), nullptr);
                kept.push_back(attributes);
            }
        }
    };
    auto reader = std::make_shared<Reader>();
    XMLParser parser(std::string(R"(<r xmlns:m="urn:m"><a x="1" y="2"/><b x="3" y="&amp;4"/>)"
                                 R"(<c m:k="5"/><b/><d z="6" w="7"/></r>)"));
    parser.setDelegate(reader);
    // Off, so r's xmlns:m counts as an attribute and m:k keeps its prefix.
    parser.setShouldProcessNamespaces(false);

    ASSERT_TRUE(parser.parse());

    // r has one attribute, a and b two each, c one, the second b none and d two.
    EXPECT_EQ(reader->sizes, (std::vector<std::size_t>{1, 2, 2, 1, 0, 2}));
    EXPECT_EQ(reader->read, (std::vector<std::string>{"3|&4", "|"}));
    using Map = std::map<std::string, std::string>;
    ASSERT_EQ(reader->kept.size(), 2u);
    EXPECT_EQ(reader->kept[0].toMap(), (Map{{"m:k", "5"}}));
    // toMap is ordered by name, so w comes before z although the document lists z first.
    EXPECT_EQ(reader->kept[1].toMap(), (Map{{"w", "7"}, {"z", "6"}}));
}

TEST(XMLParserTest, ExternalEntitiesAreNeverRead) {
    // Real files on disk, one to be referenced as an external entity and one as a DTD, named by
    // process id so that parallel runs do not share them.
    std::filesystem::path secret = std::filesystem::temp_directory_path() /
                                   ("vela-parser-secret-" + std::to_string(getpid()));
    std::ofstream(secret) << "SECRET-CONTENT";
    std::filesystem::path dtd = secret;
    dtd += ".dtd";
    std::ofstream(dtd) << "<!ENTITY leak \"SECRET-FROM-DTD\">";
    const std::string uri = "file://" + secret.string();
    // A general entity by file URI, a parameter entity that loads the DTD, an external DTD subset,
    // and a general entity by http address.
    const std::string documents[] = {
        "<!DOCTYPE a [<!ENTITY ext SYSTEM \"" + uri + "\">]><a>before &ext; after</a>",
        "<!DOCTYPE a [<!ENTITY % pe SYSTEM \"" + dtd.string() + "\"> %pe;]><a>x</a>",
        "<!DOCTYPE a SYSTEM \"" + dtd.string() + "\"><a>x</a>",
        "<!DOCTYPE a [<!ENTITY ext SYSTEM \"http://outside.test/x\">]><a>&ext;</a>",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        auto recorder = std::make_shared<Recorder>();
        XMLParser parser(document);
        parser.setDelegate(recorder);
        parser.setShouldResolveExternalEntities(true);  // still never read
        parser.parse();
        // Whether a case parses or fails is left open; the only requirement is that the files'
        // text appears in no event.
        for (const std::string& event : recorder->events) {
            EXPECT_EQ(event.find("SECRET"), std::string::npos) << event;
        }
    }
    std::filesystem::remove(secret);
    std::filesystem::remove(dtd);
}

TEST(XMLParserTest, EntityExpansionBombsEndInAnError) {
    // Each of nine levels holds ten references to the level below, so the top entity would expand
    // to 10^9 copies of the first entity's text. The parse must end in one error instead.
    std::string document = "<!DOCTYPE lolz [<!ENTITY lol \"lollollollollollollollollollol\">";
    std::string previous = "lol";
    for (int level = 1; level <= 9; ++level) {
        std::string name = "lol" + std::to_string(level);
        document += "<!ENTITY " + name + " \"";
        for (int i = 0; i < 10; ++i) {
            document += "&" + previous + ";";
        }
        document += "\">";
        previous = name;
    }
    document += "]><lolz>&" + previous + ";</lolz>";
    ParseOutcome outcome = parse(document);
    EXPECT_FALSE(outcome.parsed);
    EXPECT_EQ(outcome.errors.size(), 1u);
}

TEST(XMLParserTest, TheDelegateCanStopTheParse) {
    auto recorder = std::make_shared<Recorder>();
    // The abort is requested from inside the start callback of the first item.
    recorder->abortAtElement = "item";
    XMLParser parser(std::string("<rss><item><title>x</title></item><item/></rss>"));
    parser.setDelegate(recorder);
    EXPECT_FALSE(parser.parse());
    // No events follow the abort, not even end document, and the error event carries
    // delegateAbortedParse.
    EXPECT_EQ(recorder->events,
              (Events{"document", "<rss>", "<item>", "error " + std::to_string(XMLParserError::delegateAbortedParse)}));
    EXPECT_EQ(parser.parserError()->code, XMLParserError::delegateAbortedParse);
}

TEST(XMLParserTest, AGoneDelegateHearsNothingAndTheParseStillAnswers) {
    XMLParser parser(std::string("<a>x</a>"));
    {
        auto recorder = std::make_shared<Recorder>();
        // The recorder's only shared owner ends at the next brace, before parse runs, and parse
        // must still succeed.
        parser.setDelegate(recorder);
    }
    EXPECT_TRUE(parser.parse());
    XMLParser broken(std::string("<a>x"));
    // With no delegate set, the failure is still reported through the result of parse and through
    // parserError.
    EXPECT_FALSE(broken.parse());
    EXPECT_EQ(broken.parserError()->code, 77);
}

TEST(XMLParserTest, BytesAndRepeatedParses) {
    std::string text = "<a>ø</a>";
    auto recorder = std::make_shared<Recorder>();
    // Built from bytes rather than a string; ø is two UTF-8 bytes and comes out as one character
    // in the text event.
    XMLParser parser(platform::Data(text.begin(), text.end()));
    parser.setDelegate(recorder);
    EXPECT_TRUE(parser.parse());
    // A second parse reads the same bytes again. The ten events are five per parse, and no error
    // is left afterwards.
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(recorder->events.size(), 10u);
    EXPECT_EQ(recorder->events[2], "text ø");
    EXPECT_FALSE(parser.parserError().has_value());
}

TEST(XMLParserTest, ContentsOfAnAddressComeThroughTheLoader) {
    std::vector<std::string> asked;
    // The loader is static and shared by every parser. This one records each address asked for and
    // returns nothing for unknown addresses.
    XMLParser::setContentsLoader([&](const std::string& address) -> std::optional<std::string> {
        asked.push_back(address);
        if (address == "http://feeds.vela.test/rss") {
            return std::string("<rss><item/></rss>");
        }
        return std::nullopt;
    });
    auto recorder = std::make_shared<Recorder>();
    std::shared_ptr<XMLParser> parser = XMLParser::withContentsOfURL("http://feeds.vela.test/rss");
    parser->setDelegate(recorder);
    EXPECT_TRUE(parser->parse());
    EXPECT_EQ(recorder->events, (Events{"document", "<rss>", "<item>", "</item>", "</rss>", "end document"}));

    auto unreachable = std::make_shared<Recorder>();
    parser = XMLParser::withContentsOfURL("http://down.vela.test/rss");
    parser->setDelegate(unreachable);
    EXPECT_FALSE(parser->parse());
    // When the loader returns nothing, parse fails with a single contentsUnavailable error and no
    // document start.
    EXPECT_EQ(unreachable->events, (Events{"error " + std::to_string(XMLParserError::contentsUnavailable)}));
    EXPECT_EQ(asked, (std::vector<std::string>{"http://feeds.vela.test/rss", "http://down.vela.test/rss"}));

    // Clearing the loader matters because it captures asked by reference, and asked ends with this
    // test. Without a loader, a parser built from an address fails.
    XMLParser::setContentsLoader(nullptr);
    EXPECT_FALSE(XMLParser::withContentsOfURL("http://feeds.vela.test/rss")->parse());
}
