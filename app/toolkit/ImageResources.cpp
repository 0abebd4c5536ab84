#include "app/toolkit/ImageResources.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A marker: a white disc with a hole, over a white point below it.
kit::ImagePtr drawPlaceholder()
{
    constexpr int size = 100;
    std::vector<std::uint8_t> rgba(size * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x - 50.0;
            double dy = y - 40.0;
            double distance = std::sqrt(dx * dx + dy * dy);
            bool disc = distance <= 30 && distance >= 12;
            // The point: a triangle from the disc down to (50, 90).
            bool point = y >= 40 && y <= 90 && std::abs(dx) <= (90 - y) * 0.55 && distance > 12;
            if (disc || point) {
                std::uint8_t* pixel = &rgba[(y * size + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
            }
        }
    }
    return std::make_shared<kit::Image>(size, size, std::move(rgba));
}

}

kit::ImagePtr imageResource(std::string_view name)
{
    if (name == "placeholder") {
        static const kit::ImagePtr placeholder = drawPlaceholder();
        return placeholder;
    }
    return nullptr;
}
