#pragma once

// The date picker of a form's date field. Each time the field begins editing, the screen's
// action builds a new picker and its toolbar and installs them in place of the keyboard:
//
//   void NewUserViewController::birthdayTextFieldEditing()
//   {
//       installDatePicker(*birthdayTextField, DatePickerSettings::signUpBirthday(),
//                         {[this] { savePicker(); }});
//   }
//
// installDatePicker makes a new DatePicker (mode, a limit at the current moment, an
// optional background) as the field's input view and a PickerToolbar as its input
// accessory, and makes every change of the picker's value write the picker's date into the
// field at once, in the field's date convention. Nothing is written until the wheels move.
// The returned picker belongs to the field; the screen may keep it weakly or add actions.

#include "app/DateConventions.h"
#include "app/PickerToolbar.h"

#include "kit/Color.h"
#include "kit/DatePicker.h"

#include <memory>
#include <optional>

namespace kit {
class TextField;
}

// Which end of the picker's range is the moment it is built.
enum class DateLimit {
    latestIsNow,    // birthdays: nothing after today
    earliestIsNow,  // events: nothing in the past
};

struct DatePickerSettings {
    kit::DatePickerMode mode;
    DateLimit limit;
    DateConvention convention;
    PickerToolbar toolbar;
    std::optional<kit::Color> backgroundColor;

    // Sign-up birthday: date mode, latest now, birthday text, "Save" on the platform's blue.
    static DatePickerSettings signUpBirthday();
    // Profile birthday: date mode, latest now, birthday text, "Done" on pure blue.
    static DatePickerSettings profileBirthday();
    // New event date: date and time, earliest now, event text, "Save" on pure blue.
    static DatePickerSettings newEventDate();
    // Search date: date and time, earliest now, event text, white picker, "Save" and
    // "Cancel" on pure blue.
    static DatePickerSettings searchDate();
};

std::shared_ptr<kit::DatePicker> installDatePicker(kit::TextField& field, const DatePickerSettings& settings,
                                                   PickerActions actions);
