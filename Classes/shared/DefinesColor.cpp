/*
 * Builds platform colours from 0–255 channel numbers stored under prefixed keys of a property
 * dictionary.
 */
#include "Classes/shared/DefinesColor.h"

using platform::Color;
using platform::Value;

namespace {
// Scales one stored channel to 0–1: 255 gives 1.0, 51 gives 0.2.
double component(const Value& defines, const std::string& key) { return defines[key].real() / 255.0; }
}  // namespace

Color DefinesColor::colorFromKeys(const Value& defines, const std::string& prefix) {
    return Color(component(defines, prefix + "Red"), component(defines, prefix + "Green"),
                 component(defines, prefix + "Blue"), 1.0);
}

Color DefinesColor::colorFromKeysWithAlpha(const Value& defines, const std::string& prefix) {
    return colorFromKeys(defines, prefix).colorWithAlphaComponent(defines[prefix + "Alpha"].real());
}

std::optional<Color> DefinesColor::colorFromKeysIfPresent(const Value& defines, const std::string& prefix) {
    // Only the red key decides presence; green and blue are then read whether they are stored or
    // not.
    if (!defines.has(prefix + "Red")) {
        return std::nullopt;
    }
    return colorFromKeys(defines, prefix);
}
