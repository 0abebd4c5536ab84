#pragma once

// DesktopTextSize: the text size the desktop asks for, as the kit's text size
// (kit::DeviceSettings::textScale). It follows the desktop's general font (the one Qt's
// platform theme reports: GNOME's, KDE's, or one set with QApplication::setFont): the
// standard size is the usual desktop font of 11 points, and a larger font makes the app's
// text larger by as much (16.5 points: 1.5 times; 22: twice), never below the standard
// and at most 3 times. The window's scale (QT_SCALE_FACTOR, and Xft.dpi, which Qt turns
// into the screen's scale) is Qt's own: it enlarges the whole phone-shaped window, text
// and all, so it needs nothing here.
//
//   shell::followDesktopTextSize();   // before the app makes its first screen

#include <QFont>

namespace shell {

inline constexpr double standardDesktopPointSize = 11;

double textScaleForDesktopFont(const QFont& font);

// Sets the kit's text size from the application's font.
void followDesktopTextSize();

}
