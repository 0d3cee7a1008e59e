#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/news/HeaderViewDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/LocationManagerDelegate.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
class LocationManager;
class OperationQueue;
}  // namespace platform

// The small header on the right of the navigation bar. With "showWeather" in
// the defines' "header" dictionary (its presence counts, not its value) it
// shows the weather where the reader is: it asks for one position fix (a fix
// older than 4 whole seconds is ignored; a denial falls back to Oslo, shown
// with the prefix "Oslo: "), fetches the "weatherXMLURL" reading for it on a
// one-worker queue and shows the symbol picture and the temperature, fading
// the reading in over 3 seconds. Without it the header shows the slogan ticker.
//
// A tap opens the reading's page through the delegate (not owned), once a
// reading brought a "LINK". A reading that cannot be fetched or read leaves
// the header as it was. Coming back to the foreground asks for a new fix.
//
// Main thread only; make it with create().
class HeaderView : public platform::View, public platform::LocationManagerDelegate {
public:
    static constexpr int readingTag = 10;
    static constexpr int temperatureTag = 1;
    static constexpr int symbolTag = 2;
    static constexpr int buttonTag = 444;
    static constexpr double defaultLatitude = 59.911111;
    static constexpr double defaultLongitude = 10.733333;
    static constexpr const char* defaultWeatherLabel = "Oslo: ";
    static constexpr double maximumFixAge = 4;
    static constexpr double fadeDuration = 3;

    // initWithFrame:defines:
    static std::shared_ptr<HeaderView> create(const platform::Rect& frame, const platform::Value& defines);
    ~HeaderView() override;

    bool showsWeather() const { return _showsWeather; }
    void enterForeground();

    void didUpdateToLocation(platform::LocationManager& manager, const platform::Location& newLocation,
                             const std::optional<platform::Location>& oldLocation) override;
    void didFailWithError(platform::LocationManager& manager, const platform::Error& error) override;

    // Fetches and shows the reading (on the header's queue; the views change
    // on the main thread).
    void getWeather();
    void weatherLink();

    void setDelegate(std::weak_ptr<HeaderViewDelegate> delegate) { _delegate = std::move(delegate); }
    const std::shared_ptr<platform::LocationManager>& locationManager() const { return _locationManager; }
    void setLocationManager(std::shared_ptr<platform::LocationManager> manager) {
        _locationManager = std::move(manager);
    }
    const std::string& weatherURL() const { return _weatherURL; }
    void setWeatherURL(const std::string& weatherURL) { _weatherURL = weatherURL; }
    double latitude() const { return _latitude; }
    double longitude() const { return _longitude; }
    const std::string& weatherLabel() const { return _weatherLabel; }

    const std::shared_ptr<platform::View>& logoView() const { return _logoView; }
    const std::shared_ptr<platform::Label>& tickerView() const { return _tickerView; }
    std::shared_ptr<platform::View> readingView() const { return _readingView; }
    std::shared_ptr<platform::Label> temperatureLabel() const { return _temperatureLabel; }
    std::shared_ptr<platform::ImageView> symbolView() const { return _symbolView; }
    std::shared_ptr<platform::Button> tapButton() const { return _tapButton; }

    // The weather address for a position: "weatherXMLURL" with the latitude,
    // the longitude and "test".
    std::string weatherAddress() const;

    std::string kindName() const override { return "header"; }
    std::string textTreeLine() const override;

    // What one reading says: none when the document holds no point forecast.
    struct Reading {
        std::string symbolName;
        std::string temperature;
        std::string weatherURL;
    };
    static std::optional<Reading> readingOf(const platform::Data& document, const std::string& prefix,
                                            const std::string& weatherWapURL);

    explicit HeaderView(const platform::Rect& frame);  // use create()

private:
    void initWithDefines(const platform::Value& defines);
    void makeTicker();
    void makeReading();
    void makeTapButton();
    void startLocating();
    void fetchOnQueue();
    void show(const std::optional<Reading>& reading);

    platform::Value _defines;
    bool _showsWeather = false;
    std::shared_ptr<platform::View> _logoView;
    std::shared_ptr<platform::Label> _tickerView;
    std::shared_ptr<platform::View> _readingView;
    std::shared_ptr<platform::Label> _temperatureLabel;
    std::shared_ptr<platform::ImageView> _symbolView;
    std::shared_ptr<platform::Button> _tapButton;
    std::shared_ptr<platform::LocationManager> _locationManager;
    std::unique_ptr<platform::OperationQueue> _operationQueue;
    std::string _weatherURL;
    double _latitude = defaultLatitude;
    double _longitude = defaultLongitude;
    std::string _weatherLabel = defaultWeatherLabel;
    std::weak_ptr<HeaderViewDelegate> _delegate;
};
