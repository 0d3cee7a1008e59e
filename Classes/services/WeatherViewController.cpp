#include "Classes/services/WeatherViewController.h"

#include "platform/foundation/Localization.h"

WeatherViewController::WeatherViewController(const platform::Value& defines, bool changeToolBar)
    : _defines(defines), _changeToolBar(changeToolBar), _url(defines["weather"]["rootURL"].string()) {
    setTitle(platform::localizedString("Weather"));
}

void WeatherViewController::setURL(const std::string& url) {
    _url = url;
    _calls.record("setURL " + url);
}

void WeatherViewController::viewDidLoad() { _calls.showIn(view()); }
