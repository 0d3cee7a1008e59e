#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The point forecast the weather header asks for:
//
//   GET http://weather.vela.test/forecast.xml?lat=59.911111&lon=10.733333&key=test
//   200 <DsWOD><pointforecast><symbol>2</symbol><temperature>11</temperature>
//         <LINK>http://wap.vela.test/vaer</LINK></pointforecast></DsWOD>
//
// The reading depends on the position: the symbol on the latitude band
// (1 sun south of 55°, 2 up to 60°, 3 up to 63°, 4 up to 66°, 5 up to 70°,
// 6 further north), the temperature falls towards the north and rises a
// little towards the east. A position that is missing or no number, or lies
// outside the globe, is refused with 400.
class WeatherService {
public:
    static constexpr const char* hostName = "weather.vela.test";
    static constexpr const char* forecastPath = "/forecast.xml";
    static constexpr const char* linkAddress = "http://wap.vela.test/vaer";

    struct Reading {
        int symbol = 0;
        int temperature = 0;
    };

    static std::shared_ptr<WeatherService> installIn(Newsroom& newsroom);

    Response forecast(const Request& request) const;

    static Reading readingAt(double latitude, double longitude);
    static std::string documentFor(const Reading& reading);
    // A decimal number written whole ("59.91", "-3"); none for anything else.
    static std::optional<double> coordinate(const std::string& text);
};

}  // namespace newsroom
