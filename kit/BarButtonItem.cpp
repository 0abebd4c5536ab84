/*
 * Builds titled and space items for a bar and runs their action on a press. An item's action is
 * either plain or tied to a weakly held target; setAction() and setTarget() each overwrite what
 * the other left, and press() checks that state before running anything.
 */
#include "kit/BarButtonItem.h"

namespace kit {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : m_title(std::move(title))
    , m_style(style)
    , m_action(std::move(action))
{
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action)
{
    return std::make_shared<BarButtonItem>(std::move(title), style, std::move(action));
}

std::shared_ptr<BarButtonItem> BarButtonItem::system(BarButtonSystemItem kind, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_systemItem = kind;
    item->m_action = std::move(action);
    return item;
}

Font BarButtonItem::font() const
{
    return m_style == BarButtonItemStyle::done ? Font::boldSystemFont(17) : Font::systemFont(17);
}

void BarButtonItem::setAction(Action action)
{
    m_action = std::move(action);
    m_target.reset();
    m_hasTarget = false;
    m_actionName.clear();
}

void BarButtonItem::setTarget(std::weak_ptr<void> target, std::string actionName, Action action)
{
    m_target = std::move(target);
    m_hasTarget = true;
    m_actionName = std::move(actionName);
    m_action = std::move(action);
}

bool BarButtonItem::press()
{
    if (!m_enabled || isSpace() || !m_action)
        return false;
    // An expired weak pointer looks the same as one that was never set, so m_hasTarget tells them
    // apart; without it, items with a plain action would never run.
    if (m_hasTarget && m_target.expired())
        return false;
    // The action may replace this item's action (or drop the item): run a copy.
    Action action = m_action;
    action();
    return true;
}

}
