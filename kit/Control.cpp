/*
 * Keeps registered actions in one list and runs those that match an event. Ids count up and are
 * not reused, so removing a stale id does nothing.
 */
#include "kit/Control.h"

#include <algorithm>

namespace kit {

Control::ActionId Control::addAction(ControlEvent event, Action action)
{
    ActionId id = m_nextId++;
    m_targets.push_back({id, event, std::move(action)});
    return id;
}

void Control::removeAction(ActionId id)
{
    std::erase_if(m_targets, [id](const Target& target) { return target.id == id; });
}

bool Control::hasActions(ControlEvent event) const
{
    return std::any_of(m_targets.begin(), m_targets.end(), [event](const Target& t) { return t.event == event; });
}

void Control::sendActions(ControlEvent event)
{
    // An action may add or remove targets (or destroy the screen): run a snapshot.
    std::vector<Action> actions;
    // The copies keep a running action alive when it removes its own target. An action removed by
    // an earlier one in this round still runs, and one added now waits for the next event.
    for (const auto& target : m_targets) {
        if (target.event == event)
            actions.push_back(target.action);
    }
    for (auto& action : actions)
        action();
}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

}
