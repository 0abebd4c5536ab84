#pragma once

// DesktopContrast: the high-contrast look, when the desktop asks for it, and the colours it
// draws with then.
//
// Qt 6.4, Debian 12's, reports no contrast preference (QStyleHints::colorScheme comes with
// 6.5, and no platform theme hint names high contrast), so the shell follows what the
// desktop tells GTK programs: the GTK theme named in GTK_THEME ("HighContrast",
// "HighContrastInverse", "Adwaita:hc" or "Adwaita-hc"), as GNOME's and other sessions set it
// when a person turns high contrast on.
//
//   shell::followDesktopContrast();                 // before the first screen is drawn
//   QColor ink = shell::toQColor(kit::Color::lightGray());   // darker under high contrast
//
// Under high contrast every colour that stands for ink on the white screen (a grey
// placeholder, a separator, a grey caption, the tint's blue) is darkened, keeping its hue,
// until it reads against white at 7:1 (WCAG's enhanced contrast); near-white fills (a
// header band, the screen itself) and transparent ones stay as they are.

#include "kit/Color.h"
#include "kit/DeviceSettings.h"

#include <string_view>

namespace shell {

kit::Contrast contrastForGtkTheme(std::string_view theme);

// Sets the kit's contrast from GTK_THEME.
void followDesktopContrast();

// The contrast of `color` (opaque) against white, from 1 to 21.
double contrastAgainstWhite(const kit::Color& color);

// `color` as the high-contrast look draws it.
kit::Color withHighContrast(const kit::Color& color);

}
