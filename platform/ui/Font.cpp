/*
 * Implements font construction: system fonts, named fonts that keep Helvetica or Arial names and
 * fall back to the system font otherwise, resized copies and the text form. Line metrics come from
 * TextMeasurement, which sees only boldness and size.
 */
#include "platform/ui/Font.h"

#include <cmath>
#include <cstdio>

namespace platform {

Font::Font(std::string name, bool bold, double pointSize)
    : _name(std::move(name)), _bold(bold), _pointSize(pointSize) {}

Font Font::systemFontOfSize(double pointSize) { return Font("Helvetica", false, pointSize); }

Font Font::boldSystemFontOfSize(double pointSize) { return Font("Helvetica-Bold", true, pointSize); }

Font Font::fontWithName(const std::string& name, double pointSize) {
    // rfind from position 0 is a prefix test, so "Arial-BoldMT" is kept and "Courier" falls back.
    bool knownFamily = name.rfind("Helvetica", 0) == 0 || name.rfind("Arial", 0) == 0;
    if (!knownFamily) {
        return systemFontOfSize(pointSize);
    }
    // Case-sensitive and matched anywhere in the name, so "Helvetica-bold" is set regular.
    bool bold = name.find("Bold") != std::string::npos;
    return Font(name, bold, pointSize);
}

Font Font::fontWithSize(double pointSize) const { return Font(_name, _bold, pointSize); }

double Font::lineHeight() const { return TextMeasurement::lineHeight(measurementFont()); }

double Font::ascender() const { return TextMeasurement::ascender(measurementFont()); }

std::string Font::description() const {
    char size[32];
    // %g drops trailing zeros: 16.0 prints as "16" and 12.5 as "12.5".
    std::snprintf(size, sizeof size, "%g", _pointSize);
    return _name + " " + size;
}

}  // namespace platform
