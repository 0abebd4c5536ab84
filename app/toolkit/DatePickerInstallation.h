#pragma once

// The date picker of a form's date field. Each time the field begins editing, the screen's
// action builds a new picker and its toolbar and installs them in place of the keyboard:
//
//   void NewUserViewController::birthdayTextFieldEditing()
//   {
//       m_birthdayPicker = installDatePicker(*birthdayTextField, DatePickerSettings::signUpBirthday(),
//                                            {screenAction(*this, &NewUserViewController::savePicker), {},
//                                             screenAction(*this, &NewUserViewController::datePickerValueChanged)});
//   }
//
// installDatePicker makes a new DatePicker (mode, a limit at the current moment, an
// optional background) as the field's input view and a PickerToolbar as its input
// accessory whose buttons call the screen's save and cancel actions, and makes every change
// of the picker's value call the screen's value-changed action, which writes the picker's
// date into the field in the field's convention (app/toolkit/DateConventions). The installation
// writes nothing itself, so nothing is written until the wheels move. The returned picker
// belongs to the field: the screen keeps it weakly to read its date.

#include "app/toolkit/PickerToolbar.h"

#include "kit/Color.h"
#include "kit/DatePicker.h"

#include <functional>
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
    PickerToolbar toolbar;
    std::optional<kit::Color> backgroundColor;

    // Sign-up birthday: date mode, latest now, "Save" on the platform's blue.
    static DatePickerSettings signUpBirthday();
    // Profile birthday: date mode, latest now, "Done" on pure blue.
    static DatePickerSettings profileBirthday();
    // New event date: date and time, earliest now, "Save" on pure blue.
    static DatePickerSettings newEventDate();
    // Search date: date and time, earliest now, white picker, "Save" and "Cancel" on pure
    // blue.
    static DatePickerSettings searchDate();
};

// The screen's actions behind a date field's picker. `cancel` is used only when the
// toolbar has a cancel button; `valueChanged` runs on every change of the picker's value.
struct DatePickerActions {
    std::function<void()> save;
    std::function<void()> cancel;
    std::function<void()> valueChanged;
};

std::shared_ptr<kit::DatePicker> installDatePicker(kit::TextField& field, const DatePickerSettings& settings,
                                                   DatePickerActions actions);
