/*
 * Applies the command line's phone settings to the platform and undoes them on destruction. apply
 * checks the position first, then sets the model, the location authorization and position, the
 * statistics tabs and the lazy filling of the picture library; the destructor resets those same
 * four.
 */
#include "app/src/PhoneSetup.h"

#include "Classes/shell/VelaTabTable.h"
#include "app/src/JourneyArguments.h"
#include "app/src/ProgramSettings.h"
#include "platform/ui/SampleMedia.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/LocationManager.h"

PhoneSetup::~PhoneSetup() {
    // Nothing was changed when apply was never called or refused the position, so nothing is
    // reset.
    if (!_applied) {
        return;
    }
    platform::Device::currentDevice()->setModel(_previousModel);
    platform::LocationManager::resetSimulation();
    VelaTabTable::setStatisticsTabsIncluded(false);
    platform::ImagePickerController::setLibraryPreparation(nullptr);
}

std::optional<std::pair<double, double>> PhoneSetup::parsePosition(const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    // For "69.65,18.96" the comma is at index 5, giving latitude 69.65 (within 90) and longitude
    // 18.96 (within 180).
    auto latitude = JourneyArguments::decimalWithin(std::string_view(text).substr(0, comma), 90);
    auto longitude = JourneyArguments::decimalWithin(std::string_view(text).substr(comma + 1), 180);
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return std::make_pair(*latitude, *longitude);
}

std::optional<std::string> PhoneSetup::apply(const ProgramSettings& settings) {
    std::optional<std::pair<double, double>> position;
    // Neither an empty location nor "denied" is parsed; a bad position returns before anything is
    // changed.
    if (!settings.location.empty() && settings.location != "denied") {
        position = parsePosition(settings.location);
        if (!position) {
            return "\"" + settings.location + "\" is no position (LAT,LON in decimal degrees, or denied)";
        }
    }
    // The flag and the old model are recorded before the model changes, so the destructor can put
    // that model back.
    _applied = true;
    _previousModel = platform::Device::currentDevice()->model();
    if (!settings.deviceModel.empty()) {
        platform::Device::currentDevice()->setModel(settings.deviceModel);
    }
    if (settings.location == "denied") {
        platform::LocationManager::setAuthorizationStatus(platform::LocationManager::AuthorizationStatus::Denied);
    } else if (position) {
        platform::LocationManager::setAuthorizationStatus(platform::LocationManager::AuthorizationStatus::Authorized);
        platform::LocationManager::setSimulatedPosition(position->first, position->second);
    }
    VelaTabTable::setStatisticsTabsIncluded(settings.statisticsTabs);
    // Making the pictures costs more than the rest of a launch: they are made
    // when the picker first lists the library.
    platform::ImagePickerController::setLibraryPreparation(&platform::SampleMedia::fillIfMissing);
    return std::nullopt;
}
