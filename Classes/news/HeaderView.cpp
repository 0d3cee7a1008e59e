/*
 * Builds the navigation bar's header: a logo view that holds either a slogan ticker or a hidden
 * reading view, with a clear tap button over the same frame. In weather mode the location manager
 * delivers one fix or a denial. That sets _latitude, _longitude and _weatherLabel and calls
 * fetchOnQueue. The worker turns the fetched XML into a Reading through readingOf, and show()
 * fills the labels and fades the reading in. _weatherURL keeps the reading's page address for
 * weatherLink. Setup hands out shared references to the header, so create() must be used.
 */
#include "Classes/news/HeaderView.h"

#include "helpers/XPathNodeQuery.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/WeakBind.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LocationManager.h"

using namespace platform;

namespace {

const Rect logoFrame(0, 0, 100, 25);
const Rect tickerFrame(165, 2, 150, 20);
const Rect temperatureFrame(0, 2, 70, 21);
const Rect symbolFrame(70, 0, 25, 25);

}  // namespace

// Only sets the frame; the subviews come from initWithDefines.
HeaderView::HeaderView(const Rect& frame) : View(frame) {}

std::shared_ptr<HeaderView> HeaderView::create(const Rect& frame, const Value& defines) {
    // Setup runs after make_shared because makeTapButton and startLocating pass
    // sharedAs<HeaderView>(), which needs the header to be held by a shared_ptr already.
    auto header = std::make_shared<HeaderView>(frame);
    header->initWithDefines(defines);
    return header;
}

HeaderView::~HeaderView() {
    // Updates are stopped only if locating was started; the foreground observer added in
    // startLocating is removed after that.
    if (_locationManager) {
        _locationManager->stopUpdatingLocation();
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

void HeaderView::initWithDefines(const Value& defines) {
    _defines = defines;
    // Only the presence of the key is tested, not its value.
    _showsWeather = _defines["header"].has("showWeather");
    // The logo view is made first because the ticker and the reading view are added into it; the
    // tap button is added after it, with the same frame.
    _logoView = std::make_shared<View>(logoFrame);
    _logoView->setBackgroundColor(Color::clearColor());
    addSubview(_logoView);
    if (_showsWeather) {
        makeReading();
    } else {
        makeTicker();
    }
    makeTapButton();
    if (_showsWeather) {
        startLocating();
    }
}

void HeaderView::makeTicker() {
    _tickerView = std::make_shared<Label>(tickerFrame);
    _tickerView->setText(localizedString("Anything can happen"));
    _tickerView->setTextColor(Color::whiteColor());
    _tickerView->setFont(Font::boldSystemFontOfSize(13));
    _tickerView->setTextAlignment(TextAlignment::Right);
    // The components are scaled from 0–255 to 0–1; the alpha of 0 leaves the fill fully
    // transparent.
    _tickerView->setBackgroundColor(Color(_defines["navBarRed"].real() / 255, _defines["navBarGreen"].real() / 255,
                                          _defines["navBarBlue"].real() / 255, 0));
    _logoView->addSubview(_tickerView);
}

void HeaderView::makeReading() {
    _readingView = std::make_shared<View>(logoFrame);
    _readingView->setTag(readingTag);
    // Starts invisible; show() fades it to alpha 1.
    _readingView->setAlpha(0);
    _temperatureLabel = std::make_shared<Label>(temperatureFrame);
    _temperatureLabel->setTag(temperatureTag);
    _temperatureLabel->setTextColor(Color::whiteColor());
    _temperatureLabel->setFont(Font::systemFontOfSize(10));
    _temperatureLabel->setTextAlignment(TextAlignment::Right);
    _temperatureLabel->setBackgroundColor(Color::clearColor());
    _symbolView = std::make_shared<ImageView>(symbolFrame);
    _symbolView->setTag(symbolTag);
    _readingView->addSubview(_temperatureLabel);
    _readingView->addSubview(_symbolView);
    _logoView->addSubview(_readingView);
}

void HeaderView::makeTapButton() {
    _tapButton = Button::buttonWithType(Button::Type::Custom);
    _tapButton->setFrame(logoFrame);
    _tapButton->setTag(buttonTag);
    _tapButton->setBackgroundColor(Color::clearColor());
    // A finished tap (touch up inside) calls weatherLink.
    _tapButton->addTarget(TargetAction(sharedAs<HeaderView>(), &HeaderView::weatherLink), ControlEvents::TouchUpInside);
    addSubview(_tapButton);
}

void HeaderView::startLocating() {
    _locationManager = std::make_shared<LocationManager>();
    _locationManager->setDesiredAccuracy(LocationManager::AccuracyHundredMeters);
    _locationManager->setDelegate(sharedAs<HeaderView>());
    _locationManager->startUpdatingLocation();
    // Each return to the foreground restarts updates, and didUpdateToLocation stops them after one
    // fresh fix, so each return gives one new fetch.
    NotificationCenter::defaultCenter().addObserver(sharedAs<HeaderView>(),
                                                    Application::WillEnterForegroundNotification,
                                                    bindWeak(sharedAs<HeaderView>(), &HeaderView::enterForeground));
}

void HeaderView::enterForeground() {
    // _locationManager can be replaced or cleared through setLocationManager, hence the null
    // check.
    if (_showsWeather && _locationManager) {
        _locationManager->startUpdatingLocation();
    }
}

// MARK: - Position

void HeaderView::didUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                     const std::optional<Location>& oldLocation) {
    // The age is truncated to whole seconds. A fix 4.9 s old gives 4 and is used; one 5.0 s old
    // gives 5 and is skipped, and updating goes on until a newer fix arrives.
    auto age = static_cast<long long>(Clock::now().timeIntervalSinceDate(newLocation.timestamp));
    if (age > maximumFixAge) {
        return;
    }
    // A real position needs no place prefix, so the label is emptied before fetchOnQueue copies
    // it.
    _weatherLabel.clear();
    _latitude = newLocation.latitude;
    _longitude = newLocation.longitude;
    fetchOnQueue();
    // Stopped only after the fetch is queued, so each start yields one fetch.
    manager.stopUpdatingLocation();
}

void HeaderView::didFailWithError(LocationManager& manager, const Error& error) {
    // Only a denial is handled; any other error leaves updating running.
    if (error.code() != LocationManager::DeniedError) {
        return;
    }
    manager.stopUpdatingLocation();
    // Uses the default position, with its label as the temperature prefix.
    _latitude = defaultLatitude;
    _longitude = defaultLongitude;
    _weatherLabel = defaultWeatherLabel;
    fetchOnQueue();
}

// MARK: - Reading

void HeaderView::fetchOnQueue() {
    // A fetch still waiting on the service is left to end on its own worker.
    _operationQueue = std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop);
    // The address, prefix and page link are copied into the worker's closure, so the worker reads
    // no member of the header.
    std::string address = weatherAddress();
    std::string prefix = _weatherLabel;
    std::string wapURL = _defines["header"]["weatherWapURL"].string();
    _operationQueue->addOperation(
        [address, prefix, wapURL] {
            // This blocks the worker, not the main thread, for at most FetchLimits::waitSeconds.
            auto fetched = URLConnection::sendSynchronousRequest(URLRequest(address, FetchLimits::waitSeconds));
            std::optional<Reading> reading;
            // A failed request yields nullopt, which show() treats as nothing to change.
            if (fetched.succeeded()) {
                reading = readingOf(fetched.data, prefix, wapURL);
            }
            return reading;
        },
        bindWeak(sharedAs<HeaderView>(), &HeaderView::show));
}

void HeaderView::getWeather() { fetchOnQueue(); }

std::string HeaderView::weatherAddress() const {
    return stringWithFormat(_defines["header"]["weatherXMLURL"].string(), {_latitude, _longitude, "test"});
}

std::optional<HeaderView::Reading> HeaderView::readingOf(const Data& document, const std::string& prefix,
                                                         const std::string& weatherWapURL) {
    // Only the first pointforecast node is read; if there is none, the result is nullopt.
    Value matches = nodeArrayFromXMLData(document, "/DsWOD/pointforecast");
    if (matches.empty()) {
        return std::nullopt;
    }
    Reading reading;
    std::string temperature;
    const Value& children = matches[0]["nodeChildArray"];
    for (std::size_t index = 0; index < children.count(); ++index) {
        const Value& child = children[index];
        const std::string& name = child["nodeName"].string();
        if (name == "symbol") {
            // A later child with the same name overwrites an earlier one. For example, content "3"
            // gives "weather3.png".
            reading.symbolName = stringWithFormat("weather%@.png", {child["nodeContent"]});
        } else if (name == "temperature") {
            // For example, an empty prefix and content "12" give "12", which becomes "12°C" below.
            temperature = prefix + child["nodeContent"].string();
        } else if (name == "LINK") {
            // The node's content is ignored; its presence alone sets the configured page address.
            reading.weatherURL = weatherWapURL;
        }
    }
    // With no temperature child, the text is just "°C".
    reading.temperature = stringWithFormat("%@°C", {temperature});
    return reading;
}

void HeaderView::show(const std::optional<Reading>& reading) {
    if (reading) {
        // An empty link keeps the page address from an earlier reading.
        if (!reading->weatherURL.empty()) {
            _weatherURL = reading->weatherURL;
        }
        // An empty symbol name clears the picture.
        _symbolView->setImage(reading->symbolName.empty() ? nullptr : Image::named(reading->symbolName));
        _temperatureLabel->setText(reading->temperature);
    }
    // The fade runs even for nullopt, so the reading view appears with whatever it last held.
    auto container = _readingView;
    View::animateWithDuration(fadeDuration, [container] { container->setAlpha(1); });
}

void HeaderView::weatherLink() {
    Log::line(stringWithFormat("weatherURL: %@", {_weatherURL}));
    if (_weatherURL.empty()) {
        return;
    }
    // The delegate is held weakly; if it is gone, a tap does nothing.
    if (auto delegate = _delegate.lock()) {
        delegate->weatherClickedFromHeaderViewWithURLString(_weatherURL);
    }
}

// Gives one line for a text tree of views: the ticker's text, then "weather (waiting)" until a
// temperature is set, and after that the temperature with the symbol picture's name.
std::string HeaderView::textTreeLine() const {
    if (!_showsWeather) {
        return _tickerView ? "ticker " + _tickerView->text() : "";
    }
    if (!_temperatureLabel || _temperatureLabel->text().empty()) {
        return "weather (waiting)";
    }
    std::string symbol = _symbolView->image() ? " (" + _symbolView->image()->name() + ")" : "";
    return "weather " + _temperatureLabel->text() + symbol;
}
