#pragma once

// BarButtonItem: a button on a toolbar or a navigation bar. Not a view: the bar lays its
// items out and draws them.
//
//   auto save = kit::BarButtonItem::withTitle("Save", kit::BarButtonItemStyle::plain,
//                                             [this] { savePicker(); });
//   auto space = kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace);
//
// An item calls its action when a person presses it (press()). Instead of a plain action
// it can have a target object and a named action on that object, which is how a container
// installs itself behind a screen's bar button:
//
//   menuButton->setTarget(container, "toggleMenu", [c = container.get()] { c->toggleMenu(); });
//
// The item holds its target weakly: once the target is gone, pressing does nothing.

#include "kit/Color.h"
#include "kit/Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

enum class BarButtonItemStyle { plain, done };
// Spaces take no action; a flexible space takes all the room that the others leave.
enum class BarButtonSystemItem { flexibleSpace, fixedSpace };

class BarButtonItem {
public:
    using Action = std::function<void()>;

    BarButtonItem() = default;
    BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {});

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, Action action = {});
    static std::shared_ptr<BarButtonItem> system(BarButtonSystemItem kind, Action action = {});

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }

    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style) { m_style = style; }
    // The font the title is shown in: the system font at 17 points, bold for a done item.
    // A bar measures the title in it, and a renderer draws it in it.
    Font font() const;

    // Set for the space items; none for a titled button.
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    bool isSpace() const { return m_systemItem.has_value(); }
    // The width of a fixed space, or of a titled button (0 lets the bar choose).
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }

    // A plain action; replaces any target.
    const Action& action() const { return m_action; }
    void setAction(Action action);

    // A target object and the name of its action; `action` is what pressing runs while the
    // target lives. Replaces any plain action.
    void setTarget(std::weak_ptr<void> target, std::string actionName, Action action);
    // The target while it lives; null when there is none (or it has gone).
    std::shared_ptr<void> target() const { return m_target.lock(); }
    const std::string& actionName() const { return m_actionName; }

    // None means the bar's tint.
    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color) { m_tintColor = color; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // A person's press: runs the action when the item is enabled and is not a space.
    // Returns whether anything ran.
    bool press();

private:
    std::optional<std::string> m_title;
    BarButtonItemStyle m_style = BarButtonItemStyle::plain;
    std::optional<BarButtonSystemItem> m_systemItem;
    double m_width = 0;
    Action m_action;
    std::weak_ptr<void> m_target;
    bool m_hasTarget = false;
    std::string m_actionName;
    std::optional<Color> m_tintColor;
    bool m_enabled = true;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}
