#pragma once

#include <string>

#include "platform/foundation/TextMeasurement.h"

namespace platform {

// A font: the system font (regular or bold) or a named one, at a size in
// points. Named fonts of the Helvetica and Arial families are set like the
// system font they resemble; any other name falls back to the system font.
class Font {
public:
    Font() = default;

    static Font systemFontOfSize(double pointSize);
    static Font boldSystemFontOfSize(double pointSize);
    static Font fontWithName(const std::string& name, double pointSize);
    static double labelFontSize() { return 17; }
    static double buttonFontSize() { return 18; }
    static double systemFontSize() { return 14; }

    const std::string& fontName() const { return _name; }
    double pointSize() const { return _pointSize; }
    bool isBold() const { return _bold; }
    Font fontWithSize(double pointSize) const;

    double lineHeight() const;
    double ascender() const;
    TextMeasurement::Font measurementFont() const { return {_bold, _pointSize}; }

    // "Helvetica-Bold 16" style, for screen dumps.
    std::string description() const;

    bool operator==(const Font&) const = default;

private:
    Font(std::string name, bool bold, double pointSize);

    std::string _name = "Helvetica";
    bool _bold = false;
    double _pointSize = 17;
};

}  // namespace platform
