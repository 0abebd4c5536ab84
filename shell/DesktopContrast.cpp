/*
 * Chooses the kit's contrast from a GTK theme name and darkens colours until they read against
 * white. followDesktopContrast writes the device setting, but withHighContrast does not consult
 * it, so its caller decides when darkening applies.
 */
#include "shell/DesktopContrast.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace shell {

namespace {

// Ink reads at this contrast against white; fills lighter than `fillContrast` are left.
constexpr double inkContrast = 7;
constexpr double fillContrast = 1.3;

// Undoes the sRGB curve, since luminance is a weighted sum of linear light; channels run from 0 to
// 1.
double linear(double channel) { return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); }

double luminance(const kit::Color& color)
{
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

}

kit::Contrast contrastForGtkTheme(std::string_view theme)
{
    std::string name = base::asciiLowercase(theme);
    bool high = name.find("highcontrast") != std::string::npos || name.ends_with(":hc") || name.ends_with("-hc");
    return high ? kit::Contrast::high : kit::Contrast::standard;
}

void followDesktopContrast()
{
    const char* theme = std::getenv("GTK_THEME");
    kit::DeviceSettings::setContrast(contrastForGtkTheme(theme ? theme : ""));
}

// White's luminance is 1, so black gives 1.05 / 0.05 = 21 and white gives 1.
double contrastAgainstWhite(const kit::Color& color) { return 1.05 / (luminance(color) + 0.05); }

kit::Color withHighContrast(const kit::Color& color)
{
    if (color.alpha <= 0)
        return color;
    double contrast = contrastAgainstWhite(color);
    if (contrast < fillContrast || contrast >= inkContrast)
        return color;
    // Darken by one factor on every channel (the hue stays) until the ink reads at 7:1.
    double low = 0, high = 1;
    // low stays on the side that already reads (it starts at black, 21:1), so the colour returned
    // does not fall short; thirty halvings bring it within about 1e-9 of the limit.
    for (int step = 0; step < 30; ++step) {
        double factor = (low + high) / 2;
        kit::Color darker{color.red * factor, color.green * factor, color.blue * factor, color.alpha};
        (contrastAgainstWhite(darker) >= inkContrast ? low : high) = factor;
    }
    return {color.red * low, color.green * low, color.blue * low, color.alpha};
}

}
