#include "shell/DesktopTextSize.h"

#include "kit/DeviceSettings.h"

#include <QGuiApplication>

#include <algorithm>

namespace shell {

double textScaleForDesktopFont(const QFont& font)
{
    // A font given in pixels has no point size; 96 pixels an inch are 72 points.
    double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    if (!(points > 0))
        return 1;
    return std::clamp(points / standardDesktopPointSize, 1.0, 3.0);
}

void followDesktopTextSize()
{
    (void)kit::DeviceSettings::setTextScale(textScaleForDesktopFont(QGuiApplication::font()));
}

}
