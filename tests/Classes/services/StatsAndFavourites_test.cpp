// The statistics screen's link rules and the favourites' round trip through
// the prepared database, with names the statistics site may well offer.

#include <gtest/gtest.h>

#include "Classes/services/FavouriteTableViewController.h"
#include "Classes/services/FavouriteViewController.h"
#include "Classes/services/StatsViewController.h"
#include "cacheModule/Database.h"
#include "helpers/GXURLBuilder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/SegmentedControl.h"
#include "screens/ChangeNotSavedAlert.h"
#include "support/TemporaryHome.h"
#include "support/WindowedScreenTest.h"

using namespace platform;

namespace {

// The configuration every screen here is built from: a "stats" section whose url and baseURL are
// the same site root, and the expected addresses below are written against that root.
Value defines() {
    return Value{{"stats", Value{{"url", "http://fotball.stats.test/"},
                                 {"baseURL", "http://fotball.stats.test/"},
                                 {"userAgent", "VelaMorvik/1.0 (iPhone)"}}}};
}

// favouriteCandidateForLink reads the link's query. favText is percent-decoded, so "FC%20Example"
// becomes "FC Example". The page kind becomes a type string, and the id parameter becomes
// uniqueId. url keeps the query without fav and favText, with fromFav=true added at the end.
TEST(StatsLinksTest, AFavouriteLinkOffersItsKindNameAndIdentity) {
    auto offered = StatsViewController::favouriteCandidateForLink(
        "http://fotball.stats.test/?page=Team&teamId=42&fav=true&favText=FC%20Example");
    ASSERT_TRUE(offered);
    EXPECT_EQ((*offered)["favText"].string(), "FC Example");
    EXPECT_EQ((*offered)["type"].string(), "2");
    EXPECT_EQ((*offered)["uniqueId"].string(), "teamId=42");
    EXPECT_EQ((*offered)["url"].string(), "?page=Team&teamId=42&fromFav=true");

    // Each row is a link with the type and uniqueId expected of it. PAGE=tournament still gives
    // "1", so the page name and key are matched regardless of case, and parameter order does not
    // matter. Match has no type yet still yields a candidate. A Team link without teamId keeps its
    // type with an empty uniqueId.
    const struct {
        const char* link;
        const char* type;
        const char* uniqueId;
    } kinds[] = {
        {"http://s/?PAGE=tournament&tournamentId=17&fav=true&favText=A", "1", "tournamentId=17"},
        {"http://s/?page=Player&fav=true&playerId=9&favText=Kevin%20O%27Neill", "3", "playerId=9"},
        {"http://s/?page=Match&fav=true", "", ""},
        {"http://s/?page=Team&fav=true", "2", ""},
    };
    for (const auto& kind : kinds) {
        auto candidate = StatsViewController::favouriteCandidateForLink(kind.link);
        ASSERT_TRUE(candidate) << kind.link;
        EXPECT_EQ((*candidate)["type"].string(), kind.type) << kind.link;
        EXPECT_EQ((*candidate)["uniqueId"].string(), kind.uniqueId) << kind.link;
    }
    // fav=true in the path with no query yields no candidate, so the flag is looked for only in
    // the query.
    EXPECT_FALSE(StatsViewController::favouriteCandidateForLink("http://s/fav=true"));
}

// The site reads its parameters from the query only: an address without one
// must get one, never a path that ends in "&showMore=showMore".
TEST(StatsLinksTest, ShowMoreAndRandAlwaysLandInTheQueryExactlyOnce) {
    // Each case pairs an address with the path and parameters expected besides showMore and rand.
    // The cases cover a root with and without a trailing slash, an existing query, and a query
    // already carrying showMore twice.
    const struct {
        const char* url;
        const char* path;
        Value query;  // besides showMore and rand
    } cases[] = {
        {"http://fotball.stats.test/", "/", Value::dictionary()},
        {"http://fotball.stats.test", "", Value::dictionary()},
        {"http://fotball.stats.test/?page=default", "/", Value{{"page", "default"}}},
        {"http://fotball.stats.test/?page=Team&teamId=42&fromFav=true", "/",
         Value{{"page", "Team"}, {"teamId", "42"}, {"fromFav", "true"}}},
        {"http://fotball.stats.test/?page=default&showMore=showMore&showMore=showMore", "/",
         Value{{"page", "default"}}},
    };
    for (const auto& c : cases) {
        // With underMore true, exactly one showMore=showMore must be present. With false, any
        // showMore already there is stripped, as the last case shows going from two to none.
        for (bool underMore : {true, false}) {
            GXURLBuilder shown(StatsViewController::withShowMore(c.url, underMore));
            EXPECT_EQ(shown.path(), c.path) << c.url;
            Value expected = c.query;
            if (underMore) {
                expected.set("showMore", "showMore");
            }
            EXPECT_EQ(shown.params(), expected) << c.url << (underMore ? " under More" : " in the bar");
            // Feeding the result back in checks that withShowMore is idempotent: a second call
            // neither adds nor removes anything.
            std::string again = StatsViewController::withShowMore(shown.string(), underMore);
            EXPECT_EQ(again, shown.string()) << "asked twice, the address stays as it is";

            // pageBaseAddress keeps the path and parameters it is given and adds rand with the
            // number passed, here 1234, on top of whatever showMore state the previous step left.
            GXURLBuilder base(StatsViewController::pageBaseAddress(shown.string(), 1234));
            EXPECT_EQ(base.path(), c.path) << c.url;
            expected.set("rand", "1234");
            EXPECT_EQ(base.params(), expected) << c.url;
        }
    }
}

// gtest builds a new fixture for each test, so each test gets its own TemporaryHome and
// TestEnvironment, built before the body runs and destroyed after it.
class StatsScreenTest : public WindowedScreenTest {
protected:
    TemporaryHome home;
    TestEnvironment environment;
};

// Starting with the root's text is not enough to count as inside: an @ or doubled backslashes
// right after the root are outside too. So are a host that merely begins with the root's host, the
// root inside another host's query, and an unrelated stream host.
TEST_F(StatsScreenTest, OnlyAddressesThatStartWithTheSiteStayInIt) {
    auto screen = std::make_shared<StatsViewController>(defines());
    const struct {
        const char* address;
        bool inside;
    } cases[] = {
        {"http://fotball.stats.test/?page=Team&teamId=42", true},
        {"http://fotball.stats.test/", true},
        {"http://evil.test/?next=http://fotball.stats.test/", false},
        {"http://fotball.stats.test.evil.test/", false},
        {"http://fotball.stats.test/@evil.test/", false},
        {"http://fotball.stats.test/\\\\evil.test", false},
        {"http://stream.vela.test/klipp/1.m3u8", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen->isInsideSite(c.address), c.inside) << c.address;
    }
    // setURL resolves against the root. The leading @ is dropped, giving the root plus
    // "evil.test/?page=Team", and a bare query is appended to the root as it is.
    screen->setURL("@evil.test/?page=Team");
    EXPECT_EQ(screen->url(), "http://fotball.stats.test/evil.test/?page=Team");
    screen->setURL("?page=Team&teamId=42&fromFav=true");
    EXPECT_EQ(screen->url(), "http://fotball.stats.test/?page=Team&teamId=42&fromFav=true");
}

// A favourite's address carries its mark; the page it opens is the page the
// reader visited, and is kept and found under that page's name.
TEST_F(StatsScreenTest, APageOpenedFromAFavouriteIsKeptUnderThePagesOwnName) {
    // storedPageAddress leaves fromFav and showMore out, so a page opened from a favourite or
    // under More gets the plain page's name. A different teamId ("421") still gets a different
    // name.
    const std::string page = "http://fotball.stats.test/?page=Team&teamId=42";
    EXPECT_EQ(StatsViewController::storedPageAddress(page + "&fromFav=true"),
              StatsViewController::storedPageAddress(page));
    EXPECT_EQ(StatsViewController::storedPageAddress(page + "&fromFav=true&showMore=showMore"),
              StatsViewController::storedPageAddress(page));
    EXPECT_NE(StatsViewController::storedPageAddress(page), StatsViewController::storedPageAddress(page + "1"));
}

// A team candidate in the shape favouriteCandidateForLink returns, for tests where the kind
// matters but the name does not.
Value teamCandidate() {
    return Value{{"favText", "FC Morvik"},
                 {"type", "2"},
                 {"url", "?page=Team&teamId=42&fromFav=true"},
                 {"uniqueId", "teamId=42"}};
}

class FavouritesTest : public WindowedScreenTest {
protected:
    TemporaryHome home;
    TestEnvironment environment;

    static bool pressAlert(const std::string& title) { return Interaction::pressAlertButton(title); }
    static std::string alertMessage() {
        auto alerts = PresentedAlerts::all();
        // Only the most recent alert counts. An empty list or an alert that is not an AlertView
        // gives "", which the tests read as no question asked.
        auto alert = alerts.empty() ? nullptr : std::dynamic_pointer_cast<AlertView>(alerts.back());
        return alert ? alert->message() : "";
    }
};

// Names and identities from the site are bound: a quote or SQL text is
// stored as the text it is, and the table survives it.
TEST_F(FavouritesTest, AFavouriteRoundTripsThroughThePreparedDatabase) {
    // The name, url and uniqueId each carry a quote, and the name carries SQL text. The round trip
    // therefore shows them stored as values: they read back unchanged and the row is still in the
    // table.
    auto screen = std::make_shared<FavouriteViewController>(defines());
    show(screen);
    const std::string name = "Kevin O'Neill'); DROP TABLE favourite; --";
    screen->setFavouriteCandidate(Value{{"favText", name},
                                        {"type", "3"},
                                        {"url", "?page=Player&playerId=9'&fromFav=true"},
                                        {"uniqueId", "playerId=9'"}});
    screen->favouriteQuestion();
    EXPECT_EQ(alertMessage(), "Do you want to add " + name + " to your favourites?");
    // Asking switches the control to the candidate's kind. Type "3" shows at index 2, as type "2"
    // shows at index 1 in the tests below.
    EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), 2);
    ASSERT_TRUE(pressAlert("Yes"));
    ASSERT_EQ(screen->favourites().size(), 1u);
    EXPECT_EQ(screen->favourites()[0]["name"].string(), name);
    EXPECT_EQ(screen->favourites()[0]["url"].string(), "?page=Player&playerId=9'&fromFav=true");

    // The same uniqueId is already stored, so no second question is presented and alertMessage
    // stays empty.
    screen->favouriteQuestion();
    EXPECT_EQ(alertMessage(), "") << "an existing favourite is not offered again";

    // A new screen on the same file: the favourite is still there, and deleting it removes it.
    auto again = std::make_shared<FavouriteViewController>(defines());
    // A second screen on the same home reads the row back from the file. Reloading after the
    // delete shows that the delete reached the file, not just the list.
    show(again);
    again->showFavourites("3");
    ASSERT_EQ(again->favourites().size(), 1u);
    again->setEditing(true, false);
    auto table = again->favouriteTableViewController()->tableView();
    ASSERT_TRUE(Interaction::deleteRow(table, IndexPath{0, 0}));
    EXPECT_TRUE(again->favouriteTableViewController()->data().empty());
    again->showFavourites("3");
    EXPECT_TRUE(again->favourites().empty());
}

// No leaves the store empty, yet the control stays at the team list (index 1) that the question
// switched to.
TEST_F(FavouritesTest, AnsweringNoStoresNothing) {
    auto screen = std::make_shared<FavouriteViewController>(defines());
    show(screen);
    screen->setFavouriteCandidate(teamCandidate());
    screen->favouriteQuestion();
    ASSERT_TRUE(pressAlert("No"));
    EXPECT_TRUE(screen->favourites().empty());
    EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), 1);
}

// The question stands over the list of the candidate's own kind, not over
// the kind the reader looked at before.
TEST_F(FavouritesTest, TheQuestionStandsOverTheListOfTheCandidatesKind) {
    // A tournament is stored first so that its list has a row. The team question must then show
    // the empty team list, not the tournament list it came from.
    auto screen = std::make_shared<FavouriteViewController>(defines());
    show(screen);
    screen->setFavouriteCandidate(Value{{"favText", "Morvik-serien"},
                                        {"type", "1"},
                                        {"url", "?page=Tournament&tournamentId=7&fromFav=true"},
                                        {"uniqueId", "tournamentId=7"}});
    screen->favouriteQuestion();
    ASSERT_TRUE(pressAlert("Yes"));
    ASSERT_EQ(screen->favouriteTableViewController()->data().size(), 1u);

    screen->setFavouriteCandidate(teamCandidate());
    screen->favouriteQuestion();
    EXPECT_EQ(alertMessage(), "Do you want to add FC Morvik to your favourites?");
    EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), 1);
    EXPECT_TRUE(screen->favouriteTableViewController()->data().empty()) << "the teams: none yet";
}

// A favourites file that is no database is set aside and the favourites
// start afresh, as the tracker store and the preferences do.
TEST_F(FavouritesTest, ADamagedDatabaseIsSetAsideAndFavouritesStartAfresh) {
    // None of these bytes is a usable SQLite file: plain text, 8192 zero bytes, and the SQLite
    // header followed by filler. Each must be set aside under the "favourites.sqlite.damaged-"
    // prefix while a new database takes its place.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "garbage\n"},
        {"zeros", std::string(8192, '\0')},
        {"a header and nothing after", std::string("SQLite format 3") + std::string(1, '\0') + std::string(84, 'x')},
    };
    const std::string path = home.documentsDirectory() + "/favourites.sqlite";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the alerts and the documents directory before each case keeps the count at one
        // set-aside file per case instead of letting files pile up across cases.
        PresentedAlerts::clear();
        for (const std::string& name : FileManager::contentsOfDirectory(home.documentsDirectory())) {
            FileManager::removeItem(home.documentsDirectory() + "/" + name);
        }
        // Adding a favourite must then succeed and read back, which shows the fresh database
        // works.
        ASSERT_TRUE(FileManager::writeAtomically(path, c.bytes));
        auto screen = std::make_shared<FavouriteViewController>(defines());
        show(screen);
        screen->setFavouriteCandidate(teamCandidate());
        screen->favouriteQuestion();
        ASSERT_TRUE(pressAlert("Yes"));
        ASSERT_EQ(screen->favourites().size(), 1u);
        EXPECT_EQ(screen->favourites()[0]["name"].string(), "FC Morvik");
        int setAside = 0;
        for (const std::string& name : FileManager::contentsOfDirectory(home.documentsDirectory())) {
            // rfind from position 0 matches only at the start, so this counts names beginning with
            // the prefix.
            setAside += name.rfind("favourites.sqlite.damaged-", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(setAside, 1) << "the damaged file is kept aside";
    }
}

// A home that cannot be written loses the change; the reader is told so
// once, and the list shows what is stored.
TEST_F(FavouritesTest, AChangeThatCannotBeStoredIsToldOnce) {
    auto screen = std::make_shared<FavouriteViewController>(defines());
    show(screen);
    screen->setFavouriteCandidate(teamCandidate());
    screen->favouriteQuestion();
    ASSERT_TRUE(pressAlert("Yes"));
    ASSERT_EQ(screen->favourites().size(), 1u);

    // SQLite cannot make its journal: nothing can be written to the file.
    ASSERT_TRUE(FileManager::createDirectory(home.documentsDirectory() + "/favourites.sqlite-journal"));
    auto table = screen->favouriteTableViewController()->tableView();
    screen->setEditing(true, false);
    // The failed delete leaves the row in the list, because the list follows what is stored. A
    // second failed delete must not stack another alert on the first.
    ASSERT_TRUE(Interaction::deleteRow(table, IndexPath{0, 0}));
    EXPECT_EQ(screen->favouriteTableViewController()->data().size(), 1u) << "the favourite is still stored";
    ASSERT_TRUE(Interaction::deleteRow(table, IndexPath{0, 0}));
    ASSERT_EQ(PresentedAlerts::all().size(), 1u) << "told once";
    EXPECT_EQ(alertMessage(), ChangeNotSavedAlert::message);
    ASSERT_TRUE(pressAlert("OK"));
    screen->setEditing(false, false);

    // After the first alert has been dismissed, a failed insert presents the same message again.
    screen->setFavouriteCandidate(
        Value{{"favText", "Morvik IL"}, {"type", "2"}, {"url", "?page=Team&teamId=43"}, {"uniqueId", "teamId=43"}});
    screen->favouriteQuestion();
    ASSERT_TRUE(pressAlert("Yes"));
    EXPECT_EQ(alertMessage(), ChangeNotSavedAlert::message);

    ASSERT_TRUE(FileManager::removeItem(home.documentsDirectory() + "/favourites.sqlite-journal"));
    // With the directory gone, the reload shows only FC Morvik. Neither the failed delete nor the
    // failed insert changed the stored rows.
    screen->showFavourites("2");
    ASSERT_EQ(screen->favourites().size(), 1u) << "the first favourite, and nothing of the second";
    EXPECT_EQ(screen->favourites()[0]["name"].string(), "FC Morvik");
}

}  // namespace
