#pragma once

// The two date conventions that every screen uses, written and read in the device's
// locale and time zone (kit::DeviceSettings):
//
//   event date and time   medium date style + short time style, both ways, so that a
//                         date written into a field reads back to the same minute;
//                         en_US "Dec 21, 2026, 9:30 PM", en_GB "21 Dec 2026, 21:30"
//   birthday              medium date style, no time; read back with that same style
//                         first, then with the fixed pattern "dd MMM yyyy" ("05 Mar 1990"),
//                         to midnight of that day in the device's time zone
//
// Reading answers absent for empty text or text that does not fully match.
//
// A birthday is read with the medium style first because that is how a form shows it, and
// the style differs from the fixed pattern in many locales (en_US writes "Dec 21, 2026");
// the fixed pattern is the second reading, for text written in it.
//
// Date pickers: when a picker's value changes, its field gets the value at once in the
// field's convention:
//
//   picker->onValueChanged = [field, picker] {
//       field->setText(dateText(picker->date(), DateConvention::birthday));
//   };
//
// Main thread only (the formatters behind these are shared).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using TimePoint = std::chrono::system_clock::time_point;

enum class DateConvention { eventDate, birthday };

std::string eventDateText(TimePoint date);
std::optional<TimePoint> eventDateFromText(std::string_view text);

std::string birthdayText(TimePoint birthday);
std::optional<TimePoint> birthdayFromText(std::string_view text);

// The convention's text for `date`, and back: what a date field and its picker use.
std::string dateText(TimePoint date, DateConvention convention);
std::optional<TimePoint> dateFromText(std::string_view text, DateConvention convention);
