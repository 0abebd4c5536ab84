/*
 * Turns a small layout record into a finished toolbar. The presets supply what differs between
 * screens, makePickerToolbar adds the settings and item order they share, and the caller's
 * PickerActions supply the callbacks.
 */
#include "app/toolkit/PickerToolbar.h"
#include "kit/Localization.h"

#include <vector>

// With no style given, the button takes ToolbarButton's default, plain; nullopt leaves out the
// cancel button.
PickerToolbar PickerToolbar::signUp() { return {kit::Color::systemBlue(), {kit::localized("PickerToolbar", "Save")}, std::nullopt}; }

PickerToolbar PickerToolbar::profile() { return {kit::Color::pureBlue(), {kit::localized("PickerToolbar", "Done")}, std::nullopt}; }

PickerToolbar PickerToolbar::newEvent() { return {kit::Color::pureBlue(), {kit::localized("PickerToolbar", "Save")}, std::nullopt}; }

PickerToolbar PickerToolbar::search()
{
    return {kit::Color::pureBlue(), {kit::localized("PickerToolbar", "Save"), kit::BarButtonItemStyle::done},
            ToolbarButton{kit::localized("PickerToolbar", "Cancel")}};
}

// The actions come by value so that their callbacks can be moved into the buttons. A cancel
// callback given with a layout that has no cancel button is dropped.
std::shared_ptr<kit::Toolbar> makePickerToolbar(const PickerToolbar& layout, PickerActions actions)
{
    auto toolbar = std::make_shared<kit::Toolbar>();
    toolbar->setBarStyle(kit::BarStyle::standard);
    toolbar->setTintColor(layout.tintColor);
    toolbar->sizeToFit();
    toolbar->setUserInteractionEnabled(true);

    std::vector<kit::BarButtonItemPtr> items;
    items.push_back(kit::BarButtonItem::withTitle(layout.save.title, layout.save.style, std::move(actions.save)));
    // Added even without a cancel button: signUp gives two items, search three.
    items.push_back(kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace));
    if (layout.cancel)
        items.push_back(kit::BarButtonItem::withTitle(layout.cancel->title, layout.cancel->style, std::move(actions.cancel)));
    toolbar->setItems(std::move(items), kit::Animated::no);
    return toolbar;
}
