/*
 * Checks how ArticleLinkPolicy turns a link and the page it belongs to into a Decision: an action,
 * an address and a programme id. Rules are keyed to the hosts the policy is given, and the first
 * rule that matches decides. The app-store case uses the page rather than the link. Statistics
 * queries are built by a static helper the policy also uses for mobile-site pages, and programme
 * ids come from a leading-integer reader.
 */
#include "Classes/shared/ArticleLinkPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Action = ArticleLinkPolicy::Action;
using Decision = ArticleLinkPolicy::Decision;

// Hosts the rules are keyed to; with an empty set only statistics queries and following remain.
ArticleLinkPolicy::Hosts testHosts() {
    return {"apps.store.test", "webtv.vela.test",    "wap.vela.test",
            "m.vela.test",     "fotball.stats.test", "www.fotball.stats.test"};
}

// Readable action names for failure messages; the "?" after the switch covers a value no case
// names.
std::string nameOf(Action action) {
    switch (action) {
        case Action::OpenInStore:
            return "store";
        case Action::PlayProgramme:
            return "programme";
        case Action::OpenStatisticsStart:
            return "statistics start";
        case Action::OpenLiveMatches:
            return "live matches";
        case Action::OpenStatistics:
            return "statistics";
        case Action::OpenStatisticsPage:
            return "statistics page";
        case Action::LoadApplicationForm:
            return "application form";
        case Action::Follow:
            return "follow";
    }
    return "?";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Decision& decision) {
    return out << "{" << nameOf(decision.action) << ", \"" << decision.address << "\", " << decision.progId << "}";
}

// Each link is also the page it belongs to, as for a tapped link.
TEST(ArticleLinkPolicyTest, TheFirstMatchingRuleDecides) {
    struct Case {
        std::string link;
        Decision expected;
    };
    // Store links keep host and path under the itms-apps scheme for http and https alike; a
    // non-numeric progId gives 0. fd3.do counts only without a query, and a statistics link needs
    // both tournamentId and seasonId. A mobile-site link already carrying wf=iphoneApp is followed
    // rather than loaded again.
    const Case cases[] = {
        {"http://apps.store.test/no/app/velamorvik/id123",
         {Action::OpenInStore, "itms-apps://apps.store.test/no/app/velamorvik/id123", 0}},
        {"https://apps.store.test/app/id9", {Action::OpenInStore, "itms-apps://apps.store.test/app/id9", 0}},
        {"http://webtv.vela.test/webtv/mobile/general/showContent.do?progId=100001",
         {Action::PlayProgramme, "", 100001}},
        {"http://webtv.vela.test/webtv/mobile/general/showContent.do?progId=4242&autoplay=1",
         {Action::PlayProgramme, "", 4242}},
        {"http://webtv.vela.test/webtv/mobile/general/showContent.do?progId=klipp", {Action::PlayProgramme, "", 0}},
        // Only from the start of the link: elsewhere it is an ordinary link.
        {"http://m.vela.test/go?to=http://webtv.vela.test/webtv/mobile/general/showContent.do?progId=7&wf=iphoneApp",
         {Action::Follow, "", 0}},
        // The dots of the host are no wildcards.
        {"http://webtvXvela.test/webtv/mobile/general/showContent.do?progId=7", {Action::Follow, "", 0}},
        {"http://wap.vela.test/sport/fd3.do", {Action::OpenStatisticsStart, "?page=default", 0}},
        {"http://wap.vela.test/sport/fd3.do?x=1", {Action::Follow, "", 0}},
        {"http://m.vela.test/multimedia/webtv/sl_player?kamp=12", {Action::OpenLiveMatches, "", 0}},
        {"http://fotball.stats.test/", {Action::OpenStatistics, "", 0}},
        {"http://fotball.stats.test", {Action::OpenStatistics, "", 0}},
        {"http://www.fotball.stats.test/element.do", {Action::OpenStatistics, "", 0}},
        {"http://fotball.stats.test/element.do", {Action::OpenStatistics, "", 0}},
        {"http://fotball.stats.test/element.do?tournamentId=12&seasonId=2012",
         {Action::OpenStatisticsPage, "?page=&teamId=&tournamentId=12&seasonId=2012&matchId=&playerId=", 0}},
        {"http://fotball.stats.test/element.do?tournamentId=12", {Action::Follow, "", 0}},
        // A mobile-site page with statistics parameters is a statistics page first.
        {"http://m.vela.test/sport?tournamentId=1&seasonId=2",
         {Action::OpenStatisticsPage, "?page=&teamId=&tournamentId=1&seasonId=2&matchId=&playerId=", 0}},
        {"http://m.vela.test/blogg/sak-1.html",
         {Action::LoadApplicationForm, "http://m.vela.test/blogg/sak-1.html?wf=iphoneApp", 0}},
        {"http://m.vela.test/sok?q=ferje",
         {Action::LoadApplicationForm, "http://m.vela.test/sok?q=ferje?wf=iphoneApp", 0}},
        {"http://m.vela.test/blogg/sak-1.html?wf=iphoneApp", {Action::Follow, "", 0}},
        {"http://www.vela.test/nyheter/sak.html", {Action::Follow, "", 0}},
        {"mailto:tips@vela.test", {Action::Follow, "", 0}},
    };
    // The same address goes in as link and page, as when a link is tapped.
    ArticleLinkPolicy policy(testHosts());
    for (const auto& c : cases) {
        EXPECT_EQ(policy.decide(c.link, c.link), c.expected) << c.link;
    }
}

TEST(ArticleLinkPolicyTest, TheStoreIsRecognisedByThePageTheRequestBelongsTo) {
    ArticleLinkPolicy policy(testHosts());
    // The image request is judged by its page, so the store address opened is the page's, not the
    // image's.
    EXPECT_EQ(policy.decide("http://static.vela.test/bilde.png", "http://apps.store.test/app/id9"),
              (Decision{Action::OpenInStore, "itms-apps://apps.store.test/app/id9", 0}));
    // A store request on a mobile-site page is followed: it is the page, not the request, that
    // names the store.
    EXPECT_EQ(policy.decide("http://apps.store.test/app/id9", "http://m.vela.test/blogg/sak-1.html?wf=iphoneApp"),
              (Decision{Action::Follow, "", 0}));
    // A missing page stops the request with an empty address instead of letting it through.
    EXPECT_EQ(policy.decide("http://m.vela.test/blogg/sak-1.html", std::nullopt),
              (Decision{Action::OpenInStore, "", 0}))
        << "a request that names no page is stopped, with nothing to open";
}

TEST(ArticleLinkPolicyTest, StatisticsQueriesNameTheSitesPageAndEveryParameter) {
    struct Case {
        std::string link;
        std::optional<std::string> query;
    };
    // Parameters are read wherever they stand and always come out in one order, with empty values
    // kept. personId becomes playerId. cmd=person gives Player, cmd=tournamentMain gives
    // Tournament and cmd=team gives team. An empty or missing tournamentId or seasonId gives no
    // query.
    const Case cases[] = {
        {"http://x.test/?cmd=person&personId=55&teamId=7&tournamentId=1&seasonId=2012&matchId=9",
         "?page=Player&teamId=7&tournamentId=1&seasonId=2012&matchId=9&playerId=55"},
        {"http://x.test/?cmd=tournamentMain&tournamentId=1&seasonId=2012",
         "?page=Tournament&teamId=&tournamentId=1&seasonId=2012&matchId=&playerId="},
        {"http://x.test/?seasonId=2012&cmd=team&teamId=7&tournamentId=1",
         "?page=team&teamId=7&tournamentId=1&seasonId=2012&matchId=&playerId="},
        {"http://x.test/?tournamentId=&seasonId=2012", std::nullopt},
        {"http://x.test/?tournamentId=1&seasonId=", std::nullopt},
        {"http://x.test/?seasonId=2012", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArticleLinkPolicy::statisticsQuery(c.link), c.query) << c.link;
    }
}

TEST(ArticleLinkPolicyTest, WithoutDeploymentHostsOnlyStatisticsQueriesAndFollowingRemain) {
    ArticleLinkPolicy policy(ArticleLinkPolicy::Hosts{});
    EXPECT_EQ(policy.decide("http://m.vela.test/blogg/sak-1.html", "http://m.vela.test/blogg/sak-1.html"),
              (Decision{Action::Follow, "", 0}));
    // Even the fd3.do path is followed once no host is known.
    EXPECT_EQ(policy.decide("http:///sport/fd3.do", "http:///sport/fd3.do"), (Decision{Action::Follow, "", 0}));
}

TEST(ArticleLinkPolicyTest, ProgrammeIdsAreReadAsANumberFormatterReadsThem) {
    // Leading spaces are skipped, a sign is read, and digits stop at the first non-digit. No
    // digits give 0, and so does a number too large to hold.
    EXPECT_EQ(ArticleLinkPolicy::leadingInteger("100001"), 100001);
    EXPECT_EQ(ArticleLinkPolicy::leadingInteger(" 42abc"), 42);
    EXPECT_EQ(ArticleLinkPolicy::leadingInteger("-7"), -7);
    EXPECT_EQ(ArticleLinkPolicy::leadingInteger("abc"), 0);
    EXPECT_EQ(ArticleLinkPolicy::leadingInteger(""), 0);
    EXPECT_EQ(ArticleLinkPolicy::leadingInteger("99999999999999999999"), 0);
}
