/*
 * Tests the article and video feed readers against documents served from a temporary newsroom
 * fixture. A table of feed quirks drives both readers through one parameterised suite: each story
 * must carry exactly the expected set of keys, all holding strings, and the texts each row lists.
 * Further tests cover the localised alert, reading a second feed with the same reader, fetch
 * failures, parents that are gone or off screen, reading on an operation queue, and the list item
 * limit. Each test gets a fresh recording parent, which keeps the text and thread of every call
 * the reader makes to it.
 */
#include "Classes/feeds/RssObject.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Classes/feeds/VideoRssObject.h"
#include "FeedTestSupport.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"
#include "support/TestEnvironment.h"

using platform::RunLoop;
using platform::Value;

namespace {

// Every document is written under this host and read back from it; the fetch-failure test also
// places its faults on this host and a path.
const std::string feedHost = "feeds.vela.test";

// Wraps channel content in an XML declaration and closed rss and channel elements, so each table
// row only gives what lies inside channel.
std::string rss(const std::string& channelContent) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n" + channelContent +
           "\n</channel>\n</rss>\n";
}

// A feed whose end never came.
std::string rssBrokenOff(const std::string& channelContent) {
    // The same opening as rss, but with no closing tags, so the parser reaches the end of the
    // document inside channel and reports a parse error after the last complete item.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n" + channelContent;
}

// The keys listed for a story must hold these texts; other keys are not checked.
using StoryTexts = std::map<std::string, std::string>;

// One row of the quirk table: the name becomes the test name's suffix, and the document is served
// at the same path for both readers.
struct FeedQuirk {
    std::string name;
    std::string document;
    std::vector<StoryTexts> stories;  // exactly this many, in this order
    bool breaksOff = false;           // a parse error: the alert and the parent's calls
};

// Lets gtest print a row by its name in failure messages instead of dumping its whole document.
std::ostream& operator<<(std::ostream& stream, const FeedQuirk& quirk) { return stream << quirk.name; }

// Worked cases: in TwoEnclosures, the two url values are joined with no separator and the url-less
// middle enclosure adds nothing. In TitleOverSeveralLines, the line breaks vanish with no space
// put in their place while the spaces inside lines stay, so "Ferja er " + "innstilt" + "  i kveld"
// keeps a double space. In the breaking rows, only the items closed before the error are expected:
// the half item, or the item with the undeclared entity and everything after it.
const std::vector<FeedQuirk> feedQuirks = {
    {"PlainItem",
     rss("<title>Kanalen</title><item><title>Ferja innstilt</title><link>http://m.vela.test/a.html</link>"
         "<description>Alle avganger.</description><pubDate>Tue, 04 Sep 2012 09:12:00 GMT</pubDate>"
         "<guid>1234</guid><enclosure url=\"http://static.vela.test/a_122x90.jpg\" type=\"image/jpeg\"/></item>"),
     {{{"title", "Ferja innstilt"},
       {"link", "http://m.vela.test/a.html"},
       {"summary", "Alle avganger."},
       {"date", "Tue, 04 Sep 2012 09:12:00 GMT"},
       {"image", "http://static.vela.test/a_122x90.jpg"},
       {"guid", "1234"}}}},
    {"CDATAOnlyDescriptionGivesEmptySummary",
     rss("<item><title>T</title><description><![CDATA[<p>Bare CDATA</p>]]></description></item>"),
     {{{"summary", ""}}}},
    {"CDATAInsideTextIsLeftOut",
     rss("<item><description>Før <![CDATA[<b>midt</b>]]> etter</description></item>"),
     {{{"summary", "Før  etter"}}}},
    {"TwoEnclosuresAreJoinedAndOneWithoutURLAddsNothing",
     rss("<item><enclosure url=\"http://s/a.jpg\"/><enclosure type=\"image/jpeg\"/>"
         "<enclosure url=\"http://s/b.jpg\"/></item>"),
     {{{"image", "http://s/a.jpghttp://s/b.jpg"}}}},
    {"MissingElementsGiveEmptyTexts",
     rss("<item><title>Uten dato</title></item>"),
     {{{"title", "Uten dato"}, {"date", ""}, {"guid", ""}, {"image", ""}, {"link", ""}, {"summary", ""}}}},
    {"TitleOverSeveralLinesIsJoinedDirectly",
     rss("<item><title>\n   Ferja er \ninnstilt\n  i kveld  \n</title></item>"),
     {{{"title", "Ferja er innstilt  i kveld"}}}},
    {"ChannelTextBeforeTheFirstItemIsDropped",
     rss("<title>Kanal</title><link>http://www.vela.test/</link><description>Om kanalen</description>"
         "<enclosure url=\"http://s/kanal.jpg\"/><item><guid>1</guid></item>"),
     {{{"title", ""}, {"link", ""}, {"summary", ""}, {"image", ""}, {"guid", "1"}}}},
    {"PrefixedElementsAreNotTheirLocalNames",
     "<rss version=\"2.0\" xmlns:media=\"http://search.yahoo.com/mrss/\"><channel><item>"
     "<media:title>Feil tittel</media:title><title>Riktig tittel</title>"
     "<media:description>Feil</media:description><media:thumbnail url=\"http://s/t.jpg\"/>"
     "</item></channel></rss>",
     {{{"title", "Riktig tittel"}, {"summary", ""}, {"image", ""}}}},
    {"UndeclaredPrefixIsJustAName",
     rss("<item><title>Tittel</title><dc:creator>Kari</dc:creator></item>"),
     {{{"title", "Tittel"}}}},
    {"NamesAreCaseSensitive",
     rss("<item><Title>Stor</Title><title>liten</title><PubDate>x</PubDate><Enclosure url=\"http://s/x.jpg\"/></item>"),
     {{{"title", "liten"}, {"date", ""}, {"image", ""}}}},
    {"EntitiesAreDecoded",
     rss("<item><title>Fisk &amp; chips &lt;3 &quot;Morvik&quot; &#229;r &#xE6;&#xf8;</title>"
         "<enclosure url=\"http://s/a.jpg?w=80&amp;h=60\"/></item>"),
     {{{"title", "Fisk & chips <3 \"Morvik\" år æø"}, {"image", "http://s/a.jpg?w=80&h=60"}}}},
    {"UnicodeWhiteSpaceAtTheEndsIsTrimmedAndInsideIsKept",
     rss("<item><title>\xc2\xa0 Ferja\xc2\xa0til Bod\xc3\xb8\xe2\x80\x83\n </title>"
         "<description>\xe2\x80\x83\xc3\x98y i sikte</description><guid> 7\xc2\xa0</guid></item>"),
     {{{"title", "Ferja\xc2\xa0til Bod\xc3\xb8"}, {"summary", "\xc3\x98y i sikte"}, {"guid", "7"}}}},
    {"TextAfterAClosingTagGoesToTheLastStartedElement",
     rss("<item><title>Tittel</title> med hale<category>c</category></item>"),
     {{{"title", "Tittel med hale"}}}},
    {"TextAfterANestedElementIsLost", rss("<item><title>Del <b>fet</b> slutt</title></item>"), {{{"title", "Del"}}}},
    {"ItemsInFeedOrderWithFreshBuffers",
     rss("<item><title>En</title><guid>1</guid><enclosure url=\"http://s/1.jpg\"/></item>"
         "<item><title>To</title></item>"),
     {{{"title", "En"}, {"guid", "1"}, {"image", "http://s/1.jpg"}}, {{"title", "To"}, {"guid", ""}, {"image", ""}}}},
    {"NoItems", rss("<title>Tom kanal</title>"), {}},
    {"FeedBreakingOffKeepsTheCompleteItems",
     rssBrokenOff("<item><title>Hel</title></item><item><title>Halv</title><link>http://m.vela.test/"),
     {{{"title", "Hel"}}},
     true},
    {"UndeclaredHTMLEntityIsAParseError",
     rss("<item><title>Første</title></item><item><title>Bl&aring;b&aelig;r</title></item><item><title>Tredje</title></item>"),
     {{{"title", "Første"}}},
     true},
};

// The base fixture for every reader test; it serves documents written during the test and compares
// alerts against English texts.
class FeedReaderTest : public ::testing::Test {
protected:
    // English, so that alert messages compare against the English strings; the alert test switches
    // language itself and switches back.
    void SetUp() override { platform::Localization::setLanguage("en"); }

    // Writes the document under feedHost at path and returns the address the reader fetches.
    std::string serve(const std::string& path, const std::string& document) {
        server.writeDocument(feedHost, path, document);
        return NewsroomFixture::URL(feedHost, path);
    }

    // Temporary content, so that serve can write the documents each test needs.
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    // Passed as the reader's parent; it records each call with its text and the thread it came on.
    std::shared_ptr<RecordingParent> parent = std::make_shared<RecordingParent>();
};

// Each table row runs both the article reader test and the video reader test.
class FeedQuirkTest : public FeedReaderTest, public ::testing::WithParamInterface<FeedQuirk> {};

// The lambda makes each row's name the test name, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Quirks, FeedQuirkTest, ::testing::ValuesIn(feedQuirks),
                         [](const auto& info) { return info.param.name; });

// Checks the stories one index at a time against expected. guidKey is "guid" for the article
// reader and "progId" for the video reader; only the texts a row lists are compared, but the full
// key set is checked on every story.
void expectStories(const platform::Array& stories, const std::vector<StoryTexts>& expected,
                   const std::string& guidKey) {
    // ASSERT stops the test here, so expected is never indexed past its end when the counts
    // differ.
    ASSERT_EQ(stories.size(), expected.size());
    const std::set<std::string> keys = {"title", "link", "summary", "date", "image", guidKey};
    for (std::size_t index = 0; index < stories.size(); ++index) {
        const Value& story = stories[index];
        std::set<std::string> storyKeys;
        for (const auto& [key, value] : story.dictionaryRef()) {
            storyKeys.insert(key);
            EXPECT_TRUE(value.isString()) << key;
        }
        // The whole key set is compared, so a missing key or an extra one fails, even when the
        // document lacked that element.
        EXPECT_EQ(storyKeys, keys) << "story " << index;
        for (const auto& [key, text] : expected[index]) {
            EXPECT_EQ(story[key].string(), text) << "story " << index << ", " << key;
        }
    }
}

// For a breaking row, the test expects one alert, the parse-error calls and no "all done!" log
// line; for any other row, no alert, no parent call, exactly one "all done!" and the item count in
// the log.
TEST_P(FeedQuirkTest, ArticleReaderBuildsTheStories) {
    const FeedQuirk& quirk = GetParam();
    std::string url = serve("/quirk.rss", quirk.document);
    // The watcher and the log capture exist before the reader, so the alert and log lines written
    // in its constructor are caught.
    FeedAlertWatcher alerts;
    platform::LogCapture log;

    // The constructor itself fetches and parses: stories, alerts, parent calls and log lines are
    // all checked right after it, without running the run loop.
    RssObject reader(url, parent);

    expectStories(reader.stories(), quirk.stories, "guid");
    EXPECT_EQ(alerts.count(), quirk.breaksOff ? 1 : 0);
    EXPECT_EQ(parent->callTexts(), quirk.breaksOff ? parseErrorCalls : std::vector<std::string>{});
    EXPECT_EQ(log.count("all done!"), quirk.breaksOff ? 0 : 1);
    if (!quirk.breaksOff) {
        // For example, PlainItem must log "stories array has 1 items", and NoItems "stories array
        // has 0 items".
        EXPECT_TRUE(log.contains("stories array has " + std::to_string(quirk.stories.size()) + " items"));
    }
}

// The video reader gets the same rows and the same texts, but the guid expectation is renamed to
// progId; alerts and parent calls are not checked here.
TEST_P(FeedQuirkTest, VideoReaderKeepsTheGuidAsProgrammeId) {
    const FeedQuirk& quirk = GetParam();
    std::string url = serve("/quirk.rss", quirk.document);
    std::vector<StoryTexts> expected = quirk.stories;
    // extract and insert move the node under its new key, so PlainItem's "1234" is expected as
    // progId; rows that do not list guid are left as they are.
    for (StoryTexts& story : expected) {
        if (auto guid = story.extract("guid")) {
            guid.key() = "progId";
            story.insert(std::move(guid));
        }
    }

    VideoRssObject reader(url, parent);

    expectStories(reader.stories(), expected, "progId");
}

// The expected title, message and single button text of the feed alert in one language.
struct AlertTexts {
    std::string language;
    std::string title;
    std::string message;
    std::string button;
};

// For each language, a broken feed must show one localised alert, switch the network activity
// indicator off, and leave no alert once its button is pressed.
TEST_F(FeedReaderTest, AlertIsLocalisedAndTurnsTheActivityIndicatorOff) {
    const AlertTexts languages[] = {
        {"en", "Error loading content", "The server is not responding, Please try again later", "OK"},
        {"nb", "Feil ved lasting av innhold", "Serveren svarer ikke, prøv igjen senere", "OK"},
    };
    // Served once and read in both languages; the feed breaks inside the first title, so no item
    // is complete.
    std::string url = serve("/broken.rss", rssBrokenOff("<item><title>Hel"));
    for (const AlertTexts& texts : languages) {
        SCOPED_TRACE(texts.language);
        platform::Localization::setLanguage(texts.language);
        // Switched on first, so the check below shows that the error path turns it off, rather
        // than it never having been on.
        platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
        FeedAlertWatcher watcher;

        RssObject reader(url, parent);

        ASSERT_EQ(watcher.count(), 1);
        auto alert = watcher.alerts().front();
        EXPECT_EQ(alert->title(), texts.title);
        EXPECT_EQ(alert->message(), texts.message);
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{texts.button});
        EXPECT_FALSE(platform::Application::sharedApplication()->isNetworkActivityIndicatorVisible());
        EXPECT_TRUE(alert->pressButtonWithTitle(texts.button));
        EXPECT_EQ(watcher.count(), 0);
    }
    platform::Localization::setLanguage("en");
}

// A second parseXMLFileAtURL replaces the list rather than adding to it: two stories, then one,
// not three.
TEST_F(FeedReaderTest, ReadingAgainStartsANewList) {
    std::string first = serve("/first.rss", rss("<item><title>A</title></item><item><title>B</title></item>"));
    std::string second = serve("/second.rss", rss("<item><title>C</title></item>"));
    RssObject reader(first, parent);
    ASSERT_EQ(reader.stories().size(), 2u);

    reader.parseXMLFileAtURL(second);

    ASSERT_EQ(reader.stories().size(), 1u);
    EXPECT_EQ(reader.stories()[0]["title"].string(), "C");
}

// A feed that cannot be fetched at all, or whose answer is no feed (a property
// list in its place, an answer past the size limit): no list, and the same
// alert as a broken feed.
struct FetchFailure {
    // Doubles as the test name suffix.
    std::string name;
    std::optional<newsroom::Fault> fault;  // none: the document does not exist
    // The server answered, with something that is no feed: not "not responding".
    bool answerUnreadable = false;
};

// Lets gtest print a failure case by its name.
std::ostream& operator<<(std::ostream& stream, const FetchFailure& failure) { return stream << failure.name; }

class FeedFetchFailureTest : public FeedReaderTest, public ::testing::WithParamInterface<FetchFailure> {};

// Seven cases; only AnotherKind expects the "could not be read" message. NotFound places no fault
// and reads a path that was never written.
INSTANTIATE_TEST_SUITE_P(Failures, FeedFetchFailureTest,
                         ::testing::Values(FetchFailure{"ServerDown", newsroom::Fault::down()},
                                           FetchFailure{"NotFound", std::nullopt},
                                           FetchFailure{"Garbage", newsroom::Fault::garbage()},
                                           FetchFailure{"ServerError", newsroom::Fault::serverError()},
                                           FetchFailure{"CutOff", newsroom::Fault::cutOff()},
                                           FetchFailure{"AnotherKind", newsroom::Fault::wrongKind(), true},
                                           FetchFailure{"Endless", newsroom::Fault::endless()}),
                         [](const auto& info) { return info.param.name; });

// Each failure must give an empty list, exactly one alert and the same parent calls as a broken
// feed.
TEST_P(FeedFetchFailureTest, GivesNoStoriesAndTheAlertOnce) {
    const FetchFailure& failure = GetParam();
    std::string feed = rss("<item><title>A</title></item><item><title>B</title></item>");
    // The document is written first, so that in each faulty case only the fault makes the read
    // fail.
    std::string url = serve("/feed.rss", feed);
    if (failure.fault) {
        server->setFault({feedHost, "/feed.rss"}, *failure.fault);
    } else {
        // With no fault, the reader is pointed at a path that was never written, while the written
        // feed stays untouched.
        url = NewsroomFixture::URL(feedHost, "/missing.rss");
    }
    FeedAlertWatcher alerts;

    RssObject articles(url, parent);

    EXPECT_TRUE(articles.stories().empty());
    ASSERT_EQ(alerts.count(), 1);
    EXPECT_EQ(alerts.alerts()[0]->message(),
              failure.answerUnreadable ? "The answer from the server could not be read. Please try again later."
                                       : "The server is not responding, Please try again later");
    // The parent gets the parse-error calls whatever the kind of failure.
    EXPECT_EQ(parent->callTexts(), parseErrorCalls);
}

// A zero-length answer counts as a failure for the video reader as well: no stories, one alert and
// the parse-error calls.
TEST_F(FeedReaderTest, EmptyAnswerIsAnError) {
    FeedAlertWatcher alerts;
    VideoRssObject clips(serve("/empty.rss", ""), parent);
    EXPECT_TRUE(clips.stories().empty());
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(parent->callTexts(), parseErrorCalls);
}

// What a screen that has gone would have said is never shown: its alert
// would stand over a screen that has nothing to do with it.
TEST_F(FeedReaderTest, AScreenGoneBeforeTheErrorShowsNoAlert) {
    std::string url = NewsroomFixture::URL(feedHost, "/missing.rss");
    server.mapHost(feedHost);
    FeedAlertWatcher alerts;
    // The only shared pointer to the screen dies at the end of the block, so the reader gets an
    // expired parent.
    std::weak_ptr<RecordingParent> gone;
    {
        auto screen = std::make_shared<RecordingParent>();
        gone = screen;
    }
    // With an expired parent, a failed read still gives an empty list but shows no alert.
    RssObject reader(url, gone);
    EXPECT_TRUE(reader.stories().empty());
    EXPECT_EQ(alerts.count(), 0);
}

// A list screen the reader has left (popped, or behind another tab) is still
// told, so that it stops waiting, but only a list on screen shows the alert.
TEST_F(FeedReaderTest, OnlyAListOnScreenShowsTheAlert) {
    // One object is both a view controller, so it can be put in a window, and a recording parent,
    // so it can be passed to the reader.
    struct ListScreen : platform::ViewController, RecordingParent {};
    std::string url = NewsroomFixture::URL(feedHost, "/missing.rss");
    server.mapHost(feedHost);
    // First pass: the screen is never placed in a window. Second pass: it is the root of the key,
    // visible window.
    for (bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen ? "on screen" : "left");
        auto screen = std::make_shared<ListScreen>();
        auto window = std::make_shared<platform::Window>();
        if (onScreen) {
            window->setRootViewController(screen);
            window->makeKeyAndVisible();
        }
        FeedAlertWatcher alerts;
        RssObject reader(url, std::static_pointer_cast<RecordingParent>(screen));
        EXPECT_EQ(alerts.count(), onScreen ? 1 : 0);
        // The parent is told in both passes; only the alert depends on whether the screen is
        // showing.
        EXPECT_EQ(screen->callTexts(), parseErrorCalls);
        TestEnvironment::resetSharedInstances();
    }
}

// The list screens read their feeds on a queue; the screen and the alert
// belong to the main thread.
TEST_F(FeedReaderTest, ErrorReachesTheParentOnTheMainThreadWhenReadOnAQueue) {
    // The feed breaks inside the second title, so one complete item is kept.
    std::string url = serve("/broken.rss", rssBrokenOff("<item><title>Hel</title></item><item><title>Hal"));
    FeedAlertWatcher alerts;
    platform::OperationQueue queue;
    std::shared_ptr<RssObject> reader;
    std::thread::id readerThread;

    // The reader is built on the queue's thread, whose id is kept, and it is stored through a
    // shared pointer so it outlives the operation.
    queue.addOperation([&] {
        readerThread = std::this_thread::get_id();
        reader = std::make_shared<RssObject>(url, parent);
    });
    // Waiting only finishes the constructor; the parent's calls still have to be delivered through
    // the main run loop below.
    queue.waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->stories().size(), 1u);
    // Shows that the reading really happened away from the test's own thread.
    EXPECT_NE(readerThread, std::this_thread::get_id());

    // Runs the main run loop, with a limit of 10, until both parse-error calls have arrived, then
    // until it is idle so the alert is shown too.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return parent->calls().size() == 2; }, 10));
    RunLoop::main().runUntilIdle(30);
    // Every call must have come on the test's own thread, the one running the main run loop.
    for (const RecordingParent::Call& call : parent->calls()) {
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.text;
    }
    EXPECT_EQ(parent->callTexts(), parseErrorCalls);
    EXPECT_EQ(alerts.count(), 1);
}

TEST_F(FeedReaderTest, FeedReadOnAQueueWithoutErrorTouchesNeitherParentNorAlerts) {
    std::string url = serve("/whole.rss", rss("<item><title>Hel</title></item>"));
    FeedAlertWatcher alerts;
    platform::OperationQueue queue;
    std::size_t count = 0;
    // The reader is a temporary, built and destroyed inside the operation on the queue's thread.
    queue.addOperation([&] { count = VideoRssObject(url, parent).stories().size(); });
    queue.waitUntilAllOperationsAreFinished();
    // Draining the main run loop first means any call posted from the queue would have arrived
    // before the checks below.
    RunLoop::main().runUntilIdle(30);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(parent->calls().empty());
    EXPECT_EQ(alerts.count(), 0);
}

}  // namespace

// A list keeps the first items of its feed up to the limit, in the feed's
// order, and reads the rest past; a feed at the limit is kept whole.
TEST_F(FeedReaderTest, KeepsOnlyTheFirstItemsOfALongFeed) {
    // Three cases: exactly the limit, one over it, and twice the limit plus seven; each keeps
    // exactly the limit.
    const std::size_t limit = platform::FetchLimits::listItems;
    struct Case {
        std::size_t items;
        std::size_t kept;
    };
    for (const Case& c : {Case{limit, limit}, Case{limit + 1, limit}, Case{limit * 2 + 7, limit}}) {
        SCOPED_TRACE(c.items);
        std::string items;
        // Each item's title, guid and enclosure carry its index, so the last kept story must be
        // numbered limit - 1 in all three.
        for (std::size_t item = 0; item < c.items; ++item) {
            items += "<item><title>Sak " + std::to_string(item) + "</title><guid>" + std::to_string(item) +
                     "</guid><enclosure url=\"http://x/" + std::to_string(item) + ".jpg\"/></item>\n";
        }
        // The same path is rewritten for each case.
        std::string url = serve("/long.rss", rss(items));
        FeedAlertWatcher alerts;

        VideoRssObject reader(url, parent);

        ASSERT_EQ(reader.stories().size(), c.kept);
        EXPECT_EQ(reader.stories().front()["title"].string(), "Sak 0");
        EXPECT_EQ(reader.stories().back()["title"].string(), "Sak " + std::to_string(c.kept - 1));
        EXPECT_EQ(reader.stories().back()["image"].string(), "http://x/" + std::to_string(c.kept - 1) + ".jpg")
            << "an enclosure past the limit adds to no kept story";
        // The guid of the last kept item comes back as progId, as the video reader names it.
        EXPECT_EQ(reader.stories().back()["progId"].string(), std::to_string(c.kept - 1));
        EXPECT_EQ(alerts.count(), 0) << "a long feed is no error";
    }
}
