#pragma once

// DatePickerPanel: how the shell lays out and draws a kit::DatePicker, and what a click or
// a wheel turn on it asks for.
//
// The picker is a grey panel of spinners side by side, one per part of its mode: day,
// month and year for a date; hour and minute for a time; all five for a date and time.
// Each spinner shows its current value in a white band across the middle, the value one
// step before above it and one step after below it. A click on the upper half of a
// spinner steps it back, on the lower half forward; a wheel turn steps by its notches.
//
// Stepping works in the device's time zone (kit::DeviceSettings) and never decides
// whether the result is allowed: the caller spins the picker to it through the user
// driver, which clamps it to the picker's limits as the wheels spring back.
//
//   shell::DatePickerPanel panel(picker);
//   auto column = panel.columnAt(x);
//   driver.spinDatePicker(picker, panel.stepped(*column, +1));

#include "kit/DatePicker.h"

#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace shell {

class DatePickerPanel {
public:
    enum class Part { day, month, year, hour, minute };
    static constexpr double rowHeight = 36;

    explicit DatePickerPanel(const kit::DatePicker& picker);

    const std::vector<Part>& parts() const { return m_parts; }
    // The spinner under `x` (in the picker's own coordinates); none outside every spinner.
    std::optional<std::size_t> columnAt(double x) const;
    // -1 above the middle band, +1 below it, 0 on it (picker coordinates).
    static int directionAt(const kit::DatePicker& picker, double y);

    // The picker's date with spinner `column` moved by `steps`.
    kit::DatePicker::TimePoint stepped(std::size_t column, int steps) const;

    // What spinner `column` shows now: its value as a number (day of the month, month
    // 1-12, year, hour, minute), as drawn ("Mar" for March), and the values it turns
    // through (a year has no end of its own: a hundred years either way).
    struct Wheel {
        int value = 0;
        QString text;
        int minimum = 0;
        int maximum = 0;
    };
    Wheel wheel(std::size_t column) const;
    // The spinner's place in the picker's own coordinates.
    QRectF columnRect(std::size_t column) const;

    // Draws the panel with its top left at `origin` (in the painter's coordinates); the
    // wheel `focused` (the one the keys turn), when given, has its band outlined.
    void paint(QPainter& painter, QPointF origin, std::optional<std::size_t> focused = std::nullopt) const;

private:
    const kit::DatePicker& m_picker;
    std::vector<Part> m_parts;
};

}
