#include "kit/DeviceSettings.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace kit {

namespace {

struct Settings {
    std::string locale;
    std::string timeZone;
    double textScale = 1;
    Contrast contrast = Contrast::standard;
    std::uint64_t generation = 1;
};

std::string environmentLocale()
{
    std::string name;
    // The first variable that is set and not empty decides, even if it is "C": LC_ALL=C with
    // LANG=ca_ES gives en_US_POSIX.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // POSIX names carry a code set and a modifier that ICU does not read as such.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en_US_POSIX";
    icu::Locale locale(name.c_str());
    return locale.isBogus() ? "en_US_POSIX" : locale.getName();
}

std::string hostTimeZone()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    std::string text;
    if (zone)
        zone->getID(id).toUTF8String(text);
    // A zone ICU cannot identify counts as none and becomes UTC.
    return text.empty() || text == UCAL_UNKNOWN_ZONE_ID ? "UTC" : text;
}

Settings processDefaults()
{
    return {environmentLocale(), hostTimeZone(), 1, Contrast::standard};
}

Settings& settings()
{
    static Settings current = processDefaults();
    return current;
}

// Setting the same value leaves the generation alone, so caches stay current. Writing a field
// without this function would leave them stale.
void change(std::string Settings::*field, std::string value)
{
    Settings& current = settings();
    if (current.*field == value)
        return;
    current.*field = std::move(value);
    ++current.generation;
}

// ICU builds a Locale from well-formed names it has no data for, so the language is looked up
// among the available ones. The region is not checked.
bool icuHasDataFor(const icu::Locale& locale)
{
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        if (std::string_view(available[i].getLanguage()) == locale.getLanguage())
            return true;
    }
    return false;
}

}

const std::string& DeviceSettings::locale() { return settings().locale; }
const std::string& DeviceSettings::timeZone() { return settings().timeZone; }
std::uint64_t DeviceSettings::generation() { return settings().generation; }

base::Result<void> DeviceSettings::setLocale(std::string_view identifier)
{
    std::string name(identifier);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = name.find('-') == std::string::npos
        ? icu::Locale(name.c_str())
        : icu::Locale::forLanguageTag(name, status);
    if (name.empty() || U_FAILURE(status) || locale.isBogus() || !icuHasDataFor(locale))
        return base::Error{base::ErrorCode::invalidArgument, "settings_locale", "\"" + name + "\" is not a locale this device knows."};
    change(&Settings::locale, locale.getName());
    return {};
}

base::Result<void> DeviceSettings::setTimeZone(std::string_view identifier)
{
    std::string name(identifier);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    icu::UnicodeString id;
    if (name.empty() || !zone || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return base::Error{base::ErrorCode::invalidArgument, "settings_time_zone", "\"" + name + "\" is not a time zone this device knows."};
    change(&Settings::timeZone, std::move(name));
    return {};
}

double DeviceSettings::textScale() { return settings().textScale; }

base::Result<void> DeviceSettings::setTextScale(double factor)
{
    if (!(factor >= 0.5 && factor <= 3))
        return base::Error{base::ErrorCode::invalidArgument, "settings_text_scale", "A text size runs from 0.5 to 3 times the standard."};
    if (settings().textScale != factor) {
        settings().textScale = factor;
        ++settings().generation;
    }
    return {};
}

Contrast DeviceSettings::contrast() { return settings().contrast; }

void DeviceSettings::setContrast(Contrast contrast)
{
    if (settings().contrast == contrast)
        return;
    settings().contrast = contrast;
    ++settings().generation;
}

void DeviceSettings::useProcessDefaults()
{
    Settings defaults = processDefaults();
    change(&Settings::locale, std::move(defaults.locale));
    change(&Settings::timeZone, std::move(defaults.timeZone));
    (void)setTextScale(1);
    setContrast(Contrast::standard);
}

}
