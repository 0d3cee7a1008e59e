/*
 * Answers the weather point forecast: forecast parses and range-checks lat and lon, readingAt
 * turns the position into a symbol and a temperature, and documentFor writes them as XML; a bad
 * position gets a plain-text 400.
 */
#include "newsroom/src/WeatherService.h"

#include <charconv>
#include <cmath>

#include "newsroom/src/Newsroom.h"

namespace newsroom {

std::shared_ptr<WeatherService> WeatherService::installIn(Newsroom& newsroom) {
    auto service = std::make_shared<WeatherService>();
    // The handler holds its own shared_ptr, so the service lives as long as the handler, whether
    // or not the caller keeps the returned one.
    newsroom.handle("GET", {hostName, forecastPath},
                    [service](const Request& request) { return service->forecast(request); });
    return service;
}

std::optional<double> WeatherService::coordinate(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // Fixed format admits no exponent, and the value counts only when every character is consumed,
    // so "59.9x" and empty text fail; isfinite drops the infinity and NaN spellings that
    // from_chars accepts.
    auto [last, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || last != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

WeatherService::Reading WeatherService::readingAt(double latitude, double longitude) {
    static const double bands[] = {55, 60, 63, 66, 70};
    int symbol = 1;
    for (double band : bands) {
        if (latitude >= band) {
            ++symbol;
        }
    }
    // Each band at or below the latitude adds one: 59.911111 passes only 55, giving symbol 2; with
    // longitude 10.733333 the temperature is 40 − 29.96 + 1.07 = 11.12, rounded to 11.
    return {symbol, static_cast<int>(std::lround(40 - latitude * 0.5 + longitude * 0.1))};
}

std::string WeatherService::documentFor(const Reading& reading) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DsWOD>\n  <pointforecast>\n    <symbol>" +
           std::to_string(reading.symbol) + "</symbol>\n    <temperature>" + std::to_string(reading.temperature) +
           "</temperature>\n    <LINK>" + linkAddress + "</LINK>\n  </pointforecast>\n</DsWOD>\n";
}

Response WeatherService::forecast(const Request& request) const {
    auto latitude = coordinate(request.parameter("lat"));
    auto longitude = coordinate(request.parameter("lon"));
    // Exactly ±90 and ±180 are still accepted.
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) {
        return Response::withBody("lat and lon must be decimal degrees\n", "text/plain; charset=utf-8", 400);
    }
    return Response::withBody(documentFor(readingAt(*latitude, *longitude)), "text/xml; charset=utf-8");
}

}  // namespace newsroom
