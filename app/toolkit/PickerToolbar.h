#pragma once

// PickerToolbar: the bar above a picker that takes a field's keyboard (a date picker or a
// list picker): default bar style, a tint, sized to fit (phone width x 44), user
// interaction on, and its items set without animation, left to right:
//
//   [save button] [flexible space] [cancel button, where the screen has one]
//
//   auto toolbar = makePickerToolbar(PickerToolbar::search(), {[this] { saveDatePicker(); },
//                                                              [this] { cancelDatePicker(); }});
//   dateTextField->setInputAccessoryView(toolbar);
//
// The screens' toolbars differ only in the data below; each has a named preset.

#include "kit/BarButtonItem.h"
#include "kit/Color.h"
#include "kit/Toolbar.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct ToolbarButton {
    std::string title;
    kit::BarButtonItemStyle style = kit::BarButtonItemStyle::plain;
};

struct PickerToolbar {
    kit::Color tintColor;
    ToolbarButton save;
    // After the flexible space; none where the screen's bar has no cancel button.
    std::optional<ToolbarButton> cancel;

    // Sign-up: the platform's blue, "Save".
    static PickerToolbar signUp();
    // Profile: pure blue, "Done".
    static PickerToolbar profile();
    // New event (date and category pickers): pure blue, "Save".
    static PickerToolbar newEvent();
    // Search form (date, category and town pickers): pure blue, "Save" (done style), then
    // "Cancel" (plain) at the right.
    static PickerToolbar search();
};

// What the toolbar's buttons call. `cancel` is used only when the layout has a cancel
// button.
struct PickerActions {
    std::function<void()> save;
    std::function<void()> cancel;
};

std::shared_ptr<kit::Toolbar> makePickerToolbar(const PickerToolbar& layout, PickerActions actions);
