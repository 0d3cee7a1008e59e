/*
 * Implements the parts of Color that need more than the header: pattern colours, copies with a new
 * alpha, the text form used in dumps, and approximate equality.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Image.h"

namespace platform {

namespace {
// Clamps to 0..1, scales to 0..255 and rounds, so 0.5 gives 128, 1.2 gives 255 and -0.1 gives 0.
int byteOf(double component) { return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255)); }
}  // namespace

Color Color::colorWithPatternImage(std::shared_ptr<Image> image) {
    // A pattern colour starts as opaque white components and carries the picture beside them.
    Color color(1, 1, 1, 1);
    color._pattern = std::move(image);
    return color;
}

Color Color::colorWithAlphaComponent(double alpha) const {
    // The copy keeps any pattern; the new alpha is stored unclamped.
    Color color = *this;
    color._alpha = alpha;
    return color;
}

std::string Color::description() const {
    if (_pattern) {
        return "pattern:" + _pattern->name();
    }
    char text[16];
    // Opacity is judged on the rounded byte, so alpha 0.999 rounds to 255 and prints six digits.
    if (byteOf(_alpha) == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", byteOf(_red), byteOf(_green), byteOf(_blue));
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byteOf(_red), byteOf(_green), byteOf(_blue),
                      byteOf(_alpha));
    }
    return text;
}

bool Color::operator==(const Color& other) const {
    // Components match within 1e-6, and pattern pictures must be the same pointer.
    auto close = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    return close(_red, other._red) && close(_green, other._green) && close(_blue, other._blue) &&
           close(_alpha, other._alpha) && _pattern == other._pattern;
}

}  // namespace platform
