#pragma once

// An RGBA colour with components from 0 to 1, and the platform's named colours.

namespace kit {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // The platform's "gray" (one half) and "light gray" (two thirds).
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1}; }
    static constexpr Color pureBlue() { return {0, 0, 1, 1}; }
    // The tint that controls get when no one sets theirs (the platform's "system blue").
    static constexpr Color systemBlue() { return {0, 122.0 / 255, 1, 1}; }
    static constexpr Color pureRed() { return {1, 0, 0, 1}; }

    friend bool operator==(const Color&, const Color&) = default;
};

}
