#pragma once

// DeviceSettings: the device's locale and time zone, as dates are written and read.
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
// Main thread only, like the rest of the app's state: the settings are the device's, one
// per process, and no background work reads them.

#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

class DeviceSettings {
public:
    // ICU locale name ("en_US", "ca_ES") and time-zone identifier ("Europe/Madrid").
    static const std::string& locale();
    static const std::string& timeZone();

    // `identifier` is an ICU or BCP 47 name ("es_ES" or "es-ES"); an invalidArgument error with reason "settings_locale".
    static base::Result<void> setLocale(std::string_view identifier);
    // `identifier` is a time-zone name ICU knows ("Asia/Tokyo", "UTC"); an invalidArgument error with reason "settings_time_zone".
    static base::Result<void> setTimeZone(std::string_view identifier);

    // Back to the process's own locale and time zone.
    static void useProcessDefaults();

    // Grows whenever the locale or time zone changes, so that caches keyed on them can
    // tell cheaply that they are still current.
    static std::uint64_t generation();
};

}
