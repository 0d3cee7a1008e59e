#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"

// Colours kept in the property lists as three numbers 0–255 named
// "<prefix>Red", "<prefix>Green" and "<prefix>Blue" (numbers or texts holding
// numbers; a missing one reads 0).
class DefinesColor {
public:
    // Opaque.
    static platform::Color colorFromKeys(const platform::Value& defines, const std::string& prefix);
    // With "<prefix>Alpha" as it is stored, 0–1 (not divided by 255).
    static platform::Color colorFromKeysWithAlpha(const platform::Value& defines, const std::string& prefix);
    // Opaque, or none when "<prefix>Red" is missing (the platform's own look stays).
    static std::optional<platform::Color> colorFromKeysIfPresent(const platform::Value& defines,
                                                                 const std::string& prefix);

    // The tint of the navigation bars: "navBar…" of the application plist, opaque.
    static platform::Color navigationTintColor(const platform::Value& applicationDefines) {
        return colorFromKeys(applicationDefines, "navBar");
    }
};
