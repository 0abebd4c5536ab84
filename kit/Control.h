#pragma once

// Control: a view that a person operates (button, switch, text field, date picker), with
// target-action pairs per event.
//
//   button->addAction(kit::ControlEvent::touchUpInside, [this] { loginButton(); });
//
// As on the phone platform, actions fire only for a person's input (sendActions() from the
// user driver or the shell), never because the program set a value.

#include "kit/View.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kit {

enum class ControlEvent {
    touchUpInside,
    valueChanged,
    editingDidBegin,
    editingChanged,
    editingDidEnd,
    editingDidEndOnExit,
};

class Control : public View {
public:
    using Action = std::function<void()>;
    using ActionId = std::uint64_t;

    explicit Control(Rect frame = {}) : View(frame) {}

    ActionId addAction(ControlEvent event, Action action);
    void removeAction(ActionId id);
    bool hasActions(ControlEvent event) const;

    // Runs every action registered for `event`, in the order added.
    void sendActions(ControlEvent event);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    struct Target {
        ActionId id;
        ControlEvent event;
        Action action;
    };
    std::vector<Target> m_targets;
    ActionId m_nextId = 1;
    bool m_enabled = true;
    bool m_selected = false;
};

}
