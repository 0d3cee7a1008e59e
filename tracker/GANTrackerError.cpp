/*
 * Builds the tracker's error value, and its one-line description with the domain, the numeric code
 * and the reason in quotes.
 */
#include "tracker/GANTrackerError.h"

GANTrackerError::GANTrackerError(Code code, std::string localizedDescription)
    : _code(code), _localizedDescription(std::move(localizedDescription)) {}

std::string GANTrackerError::description() const {
    return "Error Domain=" + domain() + " Code=" + std::to_string(_code) + " \"" + _localizedDescription + "\"";
}
