#pragma once

// DatePicker: spinning wheels for a date, a time of day, or both.
//
//   auto picker = std::make_shared<kit::DatePicker>();
//   picker->setDatePickerMode(kit::DatePickerMode::dateAndTime);
//   picker->setMinimumDate(std::chrono::system_clock::now());
//   picker->addAction(kit::ControlEvent::valueChanged, [this, p = picker.get()] { changed(*p); });
//
// The value starts at the moment the picker is made. It always lies within the limits:
// setDate() and setting a limit clamp it silently (the program's changes fire nothing).
// spinTo() is a person turning the wheels to a moment: the value is clamped to the limits,
// as the wheels spring back, and valueChanged is sent only when the value really changed.

#include "kit/Animated.h"
#include "kit/Control.h"

#include <chrono>
#include <optional>

namespace kit {

enum class DatePickerMode { time, date, dateAndTime, countDownTimer };

class DatePicker : public Control {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The platform's picker is 216 points high, as wide as the phone.
    explicit DatePicker(Rect frame = Rect(0, 0, 375, 216));

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);

    TimePoint date() const { return m_date; }
    void setDate(TimePoint date, Animated animated = Animated::no);

    std::optional<TimePoint> minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<TimePoint> date);
    std::optional<TimePoint> maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<TimePoint> date);

    // A person turns the wheels to `date`. Refused (false) when the picker is disabled or
    // cannot be touched; otherwise true, whether or not the value changed.
    bool spinTo(TimePoint date);

private:
    TimePoint clamped(TimePoint date) const;
    void applyLimits();

    DatePickerMode m_mode = DatePickerMode::dateAndTime;
    TimePoint m_date;
    std::optional<TimePoint> m_minimumDate;
    std::optional<TimePoint> m_maximumDate;
};

}
