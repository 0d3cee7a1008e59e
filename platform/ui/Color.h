/*
 * Declares a value type for colours: four doubles for red, green, blue and alpha, plus an optional
 * shared picture that turns the colour into a pattern. The named factories return fixed component
 * values. Accessors, the alpha copy and isClear read the stored fields directly, while description
 * and equality are defined out of line.
 */
#pragma once

#include <memory>
#include <string>

namespace platform {

class Image;

// A colour with red, green, blue and alpha from 0 to 1, or a picture repeated
// as a pattern.
class Color {
public:
    // All fields keep their zero defaults, so a default colour equals clearColor().
    constexpr Color() = default;
    // Components are stored as given; they are clamped only when description prints them.
    constexpr Color(double red, double green, double blue, double alpha = 1)
        : _red(red), _green(green), _blue(blue), _alpha(alpha) {}

    static Color colorWithRed(double red, double green, double blue, double alpha) {
        return Color(red, green, blue, alpha);
    }
    static Color colorWithWhite(double white, double alpha) { return Color(white, white, white, alpha); }
    static Color colorWithPatternImage(std::shared_ptr<Image> image);

    static Color blackColor() { return Color(0, 0, 0); }
    static Color whiteColor() { return Color(1, 1, 1); }
    static Color clearColor() { return Color(0, 0, 0, 0); }
    static Color grayColor() { return Color(0.5, 0.5, 0.5); }
    // Prints as #555555, because 1/3 of 255 is exactly 85; lightGrayColor prints as #aaaaaa (170).
    static Color darkGrayColor() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3); }
    static Color lightGrayColor() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3); }
    static Color redColor() { return Color(1, 0, 0); }
    static Color greenColor() { return Color(0, 1, 0); }
    static Color blueColor() { return Color(0, 0, 1); }
    static Color yellowColor() { return Color(1, 1, 0); }
    // Green 0.5 rounds to byte 128, so orange prints as #ff8000.
    static Color orangeColor() { return Color(1, 0.5, 0); }
    static Color groupTableViewBackgroundColor() { return Color(0.77, 0.8, 0.84); }

    double red() const { return _red; }
    double green() const { return _green; }
    double blue() const { return _blue; }
    double alpha() const { return _alpha; }
    const std::shared_ptr<Image>& patternImage() const { return _pattern; }

    Color colorWithAlphaComponent(double alpha) const;
    // A pattern colour never counts as clear, whatever its alpha; any other colour is clear at
    // alpha zero or below.
    bool isClear() const { return !_pattern && _alpha <= 0; }

    // "#rrggbb" for opaque colours, "#rrggbbaa" otherwise, "pattern:NAME" for patterns.
    std::string description() const;

    bool operator==(const Color& other) const;

private:
    double _red = 0;
    double _green = 0;
    double _blue = 0;
    // The member default is 0, unlike the constructor's default alpha of 1.
    double _alpha = 0;
    // Shared, so copies of a colour point at the same picture.
    std::shared_ptr<Image> _pattern;
};

}  // namespace platform
