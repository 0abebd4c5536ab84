/*
 * Equips a text field with a date picker and toolbar in place of the keyboard. The named settings
 * fix the mode, limit and look for each form, and the installer combines them with the callbacks
 * it is given.
 */
#include "app/toolkit/DatePickerInstallation.h"

#include "kit/TextField.h"

#include <chrono>

DatePickerSettings DatePickerSettings::signUpBirthday()
{
    return {kit::DatePickerMode::date, DateLimit::latestIsNow, PickerToolbar::signUp(), std::nullopt};
}

DatePickerSettings DatePickerSettings::profileBirthday()
{
    return {kit::DatePickerMode::date, DateLimit::latestIsNow, PickerToolbar::profile(), std::nullopt};
}

DatePickerSettings DatePickerSettings::newEventDate()
{
    return {kit::DatePickerMode::dateAndTime, DateLimit::earliestIsNow, PickerToolbar::newEvent(), std::nullopt};
}

DatePickerSettings DatePickerSettings::searchDate()
{
    return {kit::DatePickerMode::dateAndTime, DateLimit::earliestIsNow, PickerToolbar::search(), kit::Color::white()};
}

namespace {

std::shared_ptr<kit::DatePicker> makeDatePicker(const DatePickerSettings& settings)
{
    auto picker = std::make_shared<kit::DatePicker>();
    picker->setDatePickerMode(settings.mode);
    // The limit is the moment of building and does not move on while the picker stays open. Only
    // one end is set, so a birthday picker has no earliest date and an event picker no latest.
    auto now = std::chrono::system_clock::now();
    if (settings.limit == DateLimit::latestIsNow)
        picker->setMaximumDate(now);
    else
        picker->setMinimumDate(now);
    if (settings.backgroundColor)
        picker->setBackgroundColor(settings.backgroundColor);
    return picker;
}

}

std::shared_ptr<kit::DatePicker> installDatePicker(kit::TextField& field, const DatePickerSettings& settings,
                                                   DatePickerActions actions)
{
    auto picker = makeDatePicker(settings);
    // An empty callback is not registered. The actions arrive by value, so moving them out leaves
    // the caller's copies alone.
    if (actions.valueChanged)
        picker->addAction(kit::ControlEvent::valueChanged, std::move(actions.valueChanged));
    field.setInputView(picker);
    // The order matters: save comes first, then cancel.
    field.setInputAccessoryView(makePickerToolbar(settings.toolbar, {std::move(actions.save), std::move(actions.cancel)}));
    return picker;
}
