// The weather header: ticker or reading by the presence of "showWeather", the
// views of its table, which position fixes count, a denial's fallback to
// Oslo, and a weather service that fails or talks nonsense.

#include "Classes/news/HeaderView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/ErrorHandler.h"
#include "../shared/NewsTestSupport.h"
#include "platform/foundation/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Clock;
using platform::Location;
using platform::LocationManager;
using platform::Rect;
using platform::Value;

namespace {

using news_test::NewsScreenTest;

// Records each weather page address that the header asks its delegate to open.
struct Opener : HeaderViewDelegate {
    std::vector<std::string> opened;
    void weatherClickedFromHeaderViewWithURLString(const std::string& urlString) override {
        opened.push_back(urlString);
    }
};

// Wraps a header dictionary in the defines that HeaderView::create reads, along with navigation
// bar colour values.
Value definesWith(const Value& header) {
    return Value{{"header", header}, {"navBarRed", 200}, {"navBarGreen", 0}, {"navBarBlue", 0}};
}

// The forecast address is a format with two %f places for latitude and longitude and a %@ for a
// key; the denial test sees it filled as lat=59.911111&lon=10.733333&key=test.
Value weatherHeader(Value showWeather = true) {
    return Value{{"showWeather", showWeather},
                 {"weatherXMLURL", "http://weather.vela.test/forecast.xml?lat=%f&lon=%f&key=%@"},
                 {"weatherWapURL", "http://wap.vela.test/vaer"}};
}

class HeaderViewTest : public NewsScreenTest {
protected:
    std::shared_ptr<HeaderView> make(const Value& defines) {
        auto header = HeaderView::create(Rect(0, 0, 100, 25), defines);
        header->setDelegate(opener);
        return header;
    }
    int forecasts() { return getsOf("weather.vela.test", "/forecast.xml"); }
    // Builds a position fix timestamped the given number of seconds before the test clock's now;
    // the fix-age test reads its default latitude of 69.65 back.
    static Location fixAgo(double seconds, double latitude = 69.65, double longitude = 18.96) {
        return Location{latitude, longitude, 10, Clock::now().addingTimeInterval(-seconds)};
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

// True, false and even "NO" all turn the reading on, because only the key's presence counts. With
// the key, the header has a reading view and a location manager and no ticker; without it, the
// header has just the ticker.
TEST_F(HeaderViewTest, OnlyThePresenceOfShowWeatherTurnsTheReadingOn) {
    struct Case {
        Value header;
        bool weather;
    } cases[] = {{weatherHeader(true), true},
                 {weatherHeader(false), true},
                 {weatherHeader("NO"), true},
                 {Value{{"weatherXMLURL", "x"}}, false},
                 {Value(), false}};
    for (const auto& c : cases) {
        auto header = make(definesWith(c.header));
        EXPECT_EQ(header->showsWeather(), c.weather) << c.header.description();
        EXPECT_EQ(static_cast<bool>(header->viewWithTag(HeaderView::readingTag)), c.weather);
        EXPECT_EQ(static_cast<bool>(header->locationManager()), c.weather);
        EXPECT_EQ(static_cast<bool>(header->tickerView()), !c.weather);
        // Settling between rows lets each header's pending work end before the next header is
        // made.
        settle();
    }
}

TEST_F(HeaderViewTest, TheViewsHaveTheirFramesAndTags) {
    auto ticker = make(definesWith(Value()));
    EXPECT_EQ(ticker->tickerView()->frame(), Rect(165, 2, 150, 20));
    EXPECT_EQ(ticker->tickerView()->text(), "Anything can happen");
    EXPECT_EQ(ticker->tickerView()->backgroundColor()->alpha(), 0);
    EXPECT_EQ(ticker->logoView()->frame(), Rect(0, 0, 100, 25));

    auto weather = make(definesWith(weatherHeader()));
    EXPECT_EQ(weather->viewWithTag(10)->frame(), Rect(0, 0, 100, 25));
    EXPECT_EQ(weather->viewWithTag(10)->alpha(), 0) << "transparent until a reading came";
    EXPECT_EQ(weather->viewWithTag(1)->frame(), Rect(0, 2, 70, 21));
    EXPECT_EQ(weather->viewWithTag(2)->frame(), Rect(70, 0, 25, 25));
    EXPECT_EQ(weather->viewWithTag(444)->frame(), Rect(0, 0, 100, 25));
    EXPECT_EQ(weather->locationManager()->desiredAccuracy(), LocationManager::AccuracyHundredMeters);
    settle();
}

TEST_F(HeaderViewTest, TheReadingIsFetchedForTheFixAndOpensTheWeatherPage) {
    auto header = make(definesWith(weatherHeader()));
    // A tap before any reading has arrived opens nothing. Once the device's fix leads to a
    // forecast, location updates stop, and a tap opens the configured weather page.
    header->tapButton()->tapped();
    EXPECT_TRUE(opener->opened.empty()) << "no reading, no link";
    settle();  // the device's fix in Bergen
    EXPECT_EQ(forecasts(), 1);
    EXPECT_FALSE(header->locationManager()->isUpdatingLocation());
    // With a reading from a real fix, the waiting label is cleared and the temperature carries no
    // place prefix.
    EXPECT_EQ(header->weatherLabel(), "");
    EXPECT_EQ(header->temperatureLabel()->text(), "10°C");
    ASSERT_TRUE(header->symbolView()->image());
    EXPECT_EQ(header->symbolView()->image()->name(), "weather3.png");
    EXPECT_EQ(header->viewWithTag(10)->alpha(), 1);
    EXPECT_EQ(header->textTreeLine(), "weather 10°C (weather3.png)");

    header->tapButton()->tapped();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"http://wap.vela.test/vaer"});
}

TEST_F(HeaderViewTest, AFixCountsUpToFourWholeSecondsOld) {
    auto header = make(definesWith(weatherHeader()));
    auto& manager = *header->locationManager();
    manager.stopUpdatingLocation();  // the device's own fix does not come: the test hands the fixes

    // A fix 5 s old is ignored and the header keeps waiting with the Oslo label; a fix 4.9 s old
    // is accepted and a forecast is fetched for it.
    header->didUpdateToLocation(manager, fixAgo(5), std::nullopt);
    settle();
    EXPECT_EQ(forecasts(), 0);
    EXPECT_EQ(header->weatherLabel(), "Oslo: ");
    EXPECT_EQ(header->textTreeLine(), "weather (waiting)");

    header->didUpdateToLocation(manager, fixAgo(4.9), std::nullopt);
    settle();
    EXPECT_EQ(forecasts(), 1);
    EXPECT_DOUBLE_EQ(header->latitude(), 69.65);
    EXPECT_EQ(header->weatherLabel(), "");
    EXPECT_EQ(header->temperatureLabel()->text(), "7°C");
    EXPECT_EQ(header->symbolView()->image()->name(), "weather5.png");
}

TEST_F(HeaderViewTest, ADenialReadsOsloAndOtherFailuresKeepWaiting) {
    auto header = make(definesWith(weatherHeader()));
    auto& manager = *header->locationManager();
    manager.stopUpdatingLocation();
    manager.startUpdatingLocation();
    // Unknown-location and network failures leave updating on and start no fetch; only the denied
    // error, delivered through didFailWithError, fetches the Oslo reading.
    LocationManager::failUpdates(LocationManager::LocationUnknownError);
    LocationManager::failUpdates(LocationManager::NetworkError);
    EXPECT_TRUE(manager.isUpdatingLocation()) << "other failures change nothing";
    manager.stopUpdatingLocation();
    settle();
    EXPECT_EQ(forecasts(), 0);
    EXPECT_EQ(header->textTreeLine(), "weather (waiting)");

    header->didFailWithError(manager,
                             platform::Error(LocationManager::ErrorDomain, LocationManager::DeniedError, "denied"));
    settle();
    auto requests = server->newsroom().requestsFor("weather.vela.test", "/forecast.xml");
    ASSERT_EQ(requests.size(), 1u);
    // The fallback coordinates appear with six decimals, and the reading's temperature gets the
    // "Oslo: " prefix.
    EXPECT_EQ(requests[0].query, "lat=59.911111&lon=10.733333&key=test");
    EXPECT_EQ(header->temperatureLabel()->text(), "Oslo: 11°C");
}

TEST_F(HeaderViewTest, AReaderWhoDeniesThePositionGetsOslo) {
    // Denied before the header exists, it reads Oslo at once and never starts updating the
    // location.
    LocationManager::setAuthorizationStatus(LocationManager::AuthorizationStatus::Denied);
    auto header = make(definesWith(weatherHeader()));
    settle();
    EXPECT_EQ(header->temperatureLabel()->text(), "Oslo: 11°C");
    EXPECT_EQ(header->symbolView()->image()->name(), "weather2.png");
    EXPECT_FALSE(header->locationManager()->isUpdatingLocation());
}

TEST_F(HeaderViewTest, AServiceThatFailsOrTalksNonsenseLeavesTheReadingAsItWas) {
    auto header = make(definesWith(weatherHeader()));
    settle();
    ASSERT_EQ(header->temperatureLabel()->text(), "10°C");
    // Each fault is applied in turn to every path of the weather host; the reading from the good
    // fetch stays in the label, the symbol and the opacity.
    for (auto fault : {newsroom::Fault::down(), newsroom::Fault::garbage(), newsroom::Fault::serverError(),
                       newsroom::Fault::cutOff()}) {
        server->newsroom().setFault(newsroom::Route::parse("weather.vela.test/*"), fault);
        header->getWeather();
        settle();
        EXPECT_EQ(header->temperatureLabel()->text(), "10°C");
        EXPECT_EQ(header->symbolView()->image()->name(), "weather3.png");
        EXPECT_EQ(header->viewWithTag(10)->alpha(), 1);
        server->newsroom().clearFaults();
    }
}

// readingOf uses only the first pointforecast: symbol 4 becomes weather4.png, and the temperature
// gets the given prefix and °C. The weather page address is returned only when a LINK element is
// present. A forecast with no temperature gives a bare °C without the prefix, and no pointforecast
// or an empty body gives no reading.
TEST_F(HeaderViewTest, AReadingIsReadFromTheFirstPointForecast) {
    struct Case {
        std::string document;
        std::optional<HeaderView::Reading> reading;
    } cases[] = {
        {"<DsWOD><pointforecast><symbol>4</symbol><temperature>-2</temperature><LINK>x</LINK></pointforecast>"
         "<pointforecast><symbol>1</symbol></pointforecast></DsWOD>",
         HeaderView::Reading{"weather4.png", "Oslo: -2°C", "http://wap.vela.test/vaer"}},
        {"<DsWOD><pointforecast><temperature>3</temperature></pointforecast></DsWOD>",
         HeaderView::Reading{"", "Oslo: 3°C", ""}},
        {"<DsWOD><pointforecast/></DsWOD>", HeaderView::Reading{"", "°C", ""}},
        {"<DsWOD><other/></DsWOD>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto reading = HeaderView::readingOf(platform::Data(c.document.begin(), c.document.end()),
                                             "Oslo: ", "http://wap.vela.test/vaer");
        ASSERT_EQ(reading.has_value(), c.reading.has_value()) << c.document;
        if (reading) {
            EXPECT_EQ(reading->symbolName, c.reading->symbolName) << c.document;
            EXPECT_EQ(reading->temperature, c.reading->temperature) << c.document;
            EXPECT_EQ(reading->weatherURL, c.reading->weatherURL) << c.document;
        }
    }
}

TEST_F(HeaderViewTest, ReturningToTheForegroundLocatesAgain) {
    auto header = make(definesWith(weatherHeader()));
    settle();
    ASSERT_EQ(forecasts(), 1);
    // A changed position alone brings no new fetch. Only coming back from the background locates
    // and fetches again, now reading 11°C for the Oslo coordinates as a real fix, without the
    // prefix.
    LocationManager::setSimulatedPosition(59.911111, 10.733333);
    settle();
    EXPECT_EQ(forecasts(), 1) << "one fix, one fetch";
    platform::Interaction::sendToBackground(5);
    settle();
    EXPECT_EQ(forecasts(), 2);
    EXPECT_EQ(header->temperatureLabel()->text(), "11°C");

    // Denied later, the reading is Oslo's again, whatever the last fix said.
    LocationManager::setSimulatedPosition(69.65, 18.96);
    platform::Interaction::sendToBackground(5);
    settle();
    ASSERT_EQ(header->temperatureLabel()->text(), "7°C");
    // On the next return after denial, the latitude is also reset to defaultLatitude.
    LocationManager::setAuthorizationStatus(LocationManager::AuthorizationStatus::Denied);
    platform::Interaction::sendToBackground(5);
    settle();
    EXPECT_EQ(header->temperatureLabel()->text(), "Oslo: 11°C");
    EXPECT_DOUBLE_EQ(header->latitude(), HeaderView::defaultLatitude);
}

// The error alert hides the network activity indicator and shows the title and message exactly as
// passed.
TEST_F(HeaderViewTest, TheApplicationsErrorAlertTurnsTheActivityIndicatorOff) {
    platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    ErrorHandler::showErrorMessage("NO_SUCH_ERROR", "Prøv igjen senere");
    EXPECT_FALSE(platform::Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    auto alerts = platform::PresentedAlerts::all();
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(alerts[0]);
    EXPECT_EQ(alert->title(), "NO_SUCH_ERROR");
    EXPECT_EQ(alert->message(), "Prøv igjen senere");
}

}  // namespace
