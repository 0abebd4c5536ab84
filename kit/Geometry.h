/*
 * Plain value types for layout, compared member by member with exact equality of doubles. Rect
 * combines a Point and a Size and derives its edges and centre from them on each call.
 */
#pragma once

// Points, sizes and rectangles in points, with the origin at the top left and y growing down.

namespace kit {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    // A negative size counts as empty too; nothing normalises it.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not: Rect(0, 0,
    // 10, 10) holds (0, 0) but not (10, 5), so adjoining rectangles never share a point.
    bool contains(Point p) const { return p.x >= origin.x && p.x < maxX() && p.y >= origin.y && p.y < maxY(); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}
