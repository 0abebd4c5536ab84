/*
 * Turns a settings value into a date picker tied to one text field. The presets only fill in
 * settings; installDatePicker builds the picker from them, gives it to the field with its toolbar,
 * and connects value changes to the field's text.
 */
#include "app/DatePickerInstallation.h"

#include "kit/TextField.h"

#include <chrono>

DatePickerSettings DatePickerSettings::signUpBirthday()
{
    return {kit::DatePickerMode::date, DateLimit::latestIsNow, DateConvention::birthday, PickerToolbar::signUp(),
            std::nullopt};
}

DatePickerSettings DatePickerSettings::profileBirthday()
{
    return {kit::DatePickerMode::date, DateLimit::latestIsNow, DateConvention::birthday, PickerToolbar::profile(),
            std::nullopt};
}

DatePickerSettings DatePickerSettings::newEventDate()
{
    return {kit::DatePickerMode::dateAndTime, DateLimit::earliestIsNow, DateConvention::eventDate,
            PickerToolbar::newEvent(), std::nullopt};
}

DatePickerSettings DatePickerSettings::searchDate()
{
    return {kit::DatePickerMode::dateAndTime, DateLimit::earliestIsNow, DateConvention::eventDate,
            PickerToolbar::search(), kit::Color::white()};
}

namespace {

std::shared_ptr<kit::DatePicker> makeDatePicker(const DatePickerSettings& settings)
{
    auto picker = std::make_shared<kit::DatePicker>();
    picker->setDatePickerMode(settings.mode);
    // The clock is read once, so the limit stays at this moment: a picker built at 10:00 with
    // earliestIsNow still has 10:00 as its minimum at 10:30. A new picker is what moves the limit.
    auto now = std::chrono::system_clock::now();
    if (settings.limit == DateLimit::latestIsNow)
        picker->setMaximumDate(now);
    else
        picker->setMinimumDate(now);
    if (settings.backgroundColor)
        picker->setBackgroundColor(settings.backgroundColor);
    return picker;
}

void writeDateOnChange(kit::DatePicker& picker, kit::TextField& field, DateConvention convention)
{
    // The field owns the picker (its input view): hold both weakly so that neither keeps
    // the other alive.
    std::weak_ptr<kit::View> weakField = field.weak_from_this();
    std::weak_ptr<kit::View> weakPicker = picker.weak_from_this();
    // The convention is captured by value because this action runs long after the settings passed
    // to installDatePicker may be gone.
    picker.addAction(kit::ControlEvent::valueChanged, [weakField, weakPicker, convention] {
        // The casts only restore the types the two weak pointers were taken from. If either view
        // is gone by now, the change is dropped.
        auto target = std::static_pointer_cast<kit::TextField>(weakField.lock());
        auto source = std::static_pointer_cast<kit::DatePicker>(weakPicker.lock());
        if (target && source)
            target->setText(dateText(source->date(), convention));
    });
}

}

std::shared_ptr<kit::DatePicker> installDatePicker(kit::TextField& field, const DatePickerSettings& settings,
                                                   PickerActions actions)
{
    auto picker = makeDatePicker(settings);
    field.setInputView(picker);
    field.setInputAccessoryView(makePickerToolbar(settings.toolbar, std::move(actions)));
    writeDateOnChange(*picker, field, settings.convention);
    return picker;
}
