// What the News tab and the weather read from the newsroom: the weather
// reading for a position, the category document, the feed page of the mobile
// site, the article numbers' addresses and the folders named without "/".

#include <gtest/gtest.h>

#include <string>

#include "newsroom/src/WeatherService.h"
#include "platform/foundation/URLConnection.h"
#include "newsroom/NewsroomRequests.h"
#include "support/NewsroomFixture.h"

using namespace platform;
using newsroom::WeatherService;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class NewsServicesTest : public ::testing::Test {
protected:
    NewsroomFixture server;
};

TEST_F(NewsServicesTest, TheWeatherReadingDependsOnThePosition) {
    auto oslo = fetch("http://weather.vela.test/forecast.xml?lat=59.911111&lon=10.733333&key=test");
    ASSERT_FALSE(oslo.error);
    EXPECT_EQ(oslo.response->statusCode(), 200);
    EXPECT_EQ(oslo.response->MIMEType(), "text/xml");
    EXPECT_EQ(text(oslo.data), WeatherService::documentFor({2, 11}));
    EXPECT_TRUE(contains(text(oslo.data),
                         "<DsWOD>\n  <pointforecast>\n    <symbol>2</symbol>\n"
                         "    <temperature>11</temperature>\n"
                         "    <LINK>http://wap.vela.test/vaer</LINK>"));

    struct Case {
        double latitude, longitude;
        int symbol, temperature;
    } cases[] = {{69.65, 18.96, 5, 7}, {60.3913, 5.3221, 3, 10}, {51.5, -0.12, 1, 14}, {78.2, 15.6, 6, 2}};
    for (const auto& c : cases) {
        auto reading = WeatherService::readingAt(c.latitude, c.longitude);
        EXPECT_EQ(reading.symbol, c.symbol) << c.latitude;
        EXPECT_EQ(reading.temperature, c.temperature) << c.latitude;
    }
    for (const std::string query :
         {"", "lat=59.9", "lat=abc&lon=10", "lat=91&lon=10", "lat=59.9&lon=10x", "lat=nan&lon=1", "lat=1e400&lon=1"}) {
        EXPECT_EQ(statusOf("http://weather.vela.test/forecast.xml?" + query), 400) << query;
    }
}

TEST_F(NewsServicesTest, TheCategoryDocumentIsServedForTheNewsListOnly) {
    auto categories = fetch("http://publish.vela.test/dyn-Vela/do/iphone?item=n&type=a");
    ASSERT_FALSE(categories.error);
    EXPECT_EQ(categories.response->statusCode(), 200);
    EXPECT_EQ(categories.response->MIMEType(), "text/xml");
    EXPECT_TRUE(contains(text(categories.data), "<category>\n      <name>Innenriks</name>"));
    EXPECT_TRUE(contains(text(categories.data), "?images=e"));
    EXPECT_EQ(statusOf("http://publish.vela.test/dyn-Vela/do/iphone?item=v&type=a"), 404);
    EXPECT_EQ(statusOf("http://publish.vela.test/dyn-Vela/do/iphone"), 404);
}

TEST_F(NewsServicesTest, TheFeedPageListsTheFeedsArticlesWithTheBridge) {
    auto page = fetch("http://m.vela.test/webview/rss/?url=http://www.vela.test/rss/sport.rss");
    ASSERT_FALSE(page.error);
    EXPECT_EQ(page.response->statusCode(), 200);
    std::string html = text(page.data);
    EXPECT_TRUE(contains(html, "http://static.vela.test/js/artikler.js"));
    EXPECT_TRUE(contains(html, "id: '124164'"));
    EXPECT_TRUE(contains(html, "href=\"http://m.vela.test/nyheter/bjorn-odegard-vant-kretsmesterskapet-124164.html\""));
    EXPECT_EQ(statusOf("http://m.vela.test/nyheter/bjorn-odegard-vant-kretsmesterskapet-124164.html"), 200);

    EXPECT_EQ(statusOf("http://m.vela.test/webview/rss/?url=http://www.vela.test/rss/finnes-ikke.rss"), 404);
    EXPECT_EQ(statusOf("http://m.vela.test/webview/rss/?url=ftp://www.vela.test/rss/sport.rss"), 404);
    EXPECT_EQ(statusOf("http://m.vela.test/webview/rss/?url=http://www.vela.test/../../etc/passwd"), 404);
    EXPECT_EQ(statusOf("http://m.vela.test/webview/rss/"), 400);
}

TEST_F(NewsServicesTest, AnArticleNumberLeadsToItsPage) {
    auto article = fetch("http://m.vela.test/a/124101?wf=iphoneApp");
    ASSERT_FALSE(article.error);
    EXPECT_EQ(article.response->statusCode(), 200);
    EXPECT_EQ(article.response->URL(),
              "http://m.vela.test/nyheter/ferja-til-kvalsund-innstilt-i-sterk-vind-124101.html?wf=iphoneApp");
    EXPECT_TRUE(contains(text(article.data), "<p class=\"lead\">"));
    for (const std::string missing : {"999", "12a", ""}) {
        EXPECT_EQ(statusOf("http://m.vela.test/a/" + missing), 404) << missing;
    }
}

TEST_F(NewsServicesTest, AFolderNamedWithoutItsSlashIsItsIndexPage) {
    auto front = fetch("http://m.vela.test/nyheter?wf=iphoneApp");
    ASSERT_FALSE(front.error);
    EXPECT_EQ(front.response->statusCode(), 200);
    EXPECT_EQ(front.response->MIMEType(), "text/html");
    EXPECT_TRUE(contains(text(front.data), "function") || contains(text(front.data), "artikler.js"));
    EXPECT_EQ(statusOf("http://wap.vela.test/vaer"), 200);
    EXPECT_EQ(statusOf("http://weather.vela.test/mobil/?wf=iphoneApp"), 200);
}

}  // namespace
