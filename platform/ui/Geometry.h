/*
 * Defines plain geometry values for the views: points, sizes, rectangles, edge insets and text
 * ranges, all compared field by field. Rect derives its edges and centres from origin and size. It
 * offers hit tests, overlap tests, intersection, offset and inset, and never normalises negative
 * sizes.
 */
#pragma once

#include <algorithm>
#include <cstddef>

namespace platform {

// Points, sizes and rectangles in points, with the origin at the top left.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    // A zero or negative width or height counts as empty.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    bool contains(Point point) const {
        // Half-open: Rect(0,0,10,10) contains (0,0) but not (10,5).
        return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
    }
    bool intersects(const Rect& other) const {
        // Empty rectangles never intersect, and rectangles that only share an edge do not
        // intersect either.
        return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() &&
               minY() < other.maxY() && other.minY() < maxY();
    }
    Rect intersection(const Rect& other) const {
        double left = std::max(minX(), other.minX());
        double top = std::max(minY(), other.minY());
        double right = std::min(maxX(), other.maxX());
        double bottom = std::min(maxY(), other.maxY());
        // With no overlap the result is the zero rectangle at the origin; Rect(0,0,10,10) and
        // Rect(10,0,5,5) meet at x 10 and give Rect().
        if (right <= left || bottom <= top) {
            return Rect();
        }
        return Rect(left, top, right - left, bottom - top);
    }
    Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    Rect insetBy(double dx, double dy) const {
        // Shrinks each side by the amount given, and the size may go negative: insetBy(6,0) on
        // width 10 gives width -2, which then counts as empty.
        return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
    }
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A run of characters in a text: where it starts and how many it covers.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

}  // namespace platform
