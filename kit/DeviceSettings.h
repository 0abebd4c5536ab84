#pragma once

// DeviceSettings: the device's locale and time zone, as dates are written and read, and
// the size of text the person chose.
//
// By default they are the process's own: the locale from LC_ALL, else LC_TIME, else LANG
// ("ca_ES.UTF-8" is "ca_ES"; unset, "C" or "POSIX" is "en_US_POSIX"), and the time zone
// from TZ, else the system's (/etc/localtime), as ICU finds it. Tests and the shell can
// put a device in another place:
//
//   kit::DeviceSettings::setLocale("en_US");
//   kit::DeviceSettings::setTimeZone("Europe/Madrid");
//   ...
//   kit::DeviceSettings::useProcessDefaults();
//
// A name that ICU does not know is refused with an Error and changes nothing.
//
// The text size is a factor on every screen's text (1: the standard size; 2: twice as
// large), as the phone platform's own text-size setting is: each screen's text grows by
// it and its layout makes room (kit/TextSizeAdjustment.h). The shell sets it from the
// desktop's font before the first screen is made; it is 1 unless someone sets it.
//
// Main thread only, like the rest of the app's state: the settings are the device's, one
// per process, and no background work reads them.

#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// The look the person asked for: the standard colours, or colours with more contrast
// (greys darker, the tint deeper), as the platform's "increase contrast" setting gives.
enum class Contrast { standard, high };

class DeviceSettings {
public:
    // ICU locale name ("en_US", "ca_ES") and time-zone identifier ("Europe/Madrid").
    static const std::string& locale();
    static const std::string& timeZone();

    // `identifier` is an ICU or BCP 47 name ("es_ES" or "es-ES"); an invalidArgument error with reason "settings_locale".
    static base::Result<void> setLocale(std::string_view identifier);
    // `identifier` is a time-zone name ICU knows ("Asia/Tokyo", "UTC"); an invalidArgument error with reason "settings_time_zone".
    static base::Result<void> setTimeZone(std::string_view identifier);

    // From 0.5 to 3; another factor is an invalidArgument error with reason "settings_text_scale".
    static double textScale();
    static base::Result<void> setTextScale(double factor);

    // Standard unless the shell finds the desktop asks for high contrast.
    static Contrast contrast();
    static void setContrast(Contrast contrast);

    // Back to the process's own locale and time zone, the standard text size and colours.
    static void useProcessDefaults();

    // Grows whenever the locale or time zone changes, so that caches keyed on them can
    // tell cheaply that they are still current.
    static std::uint64_t generation();
};

}
