/*
 * Keeps the refreshing state, title and tint, and asks for a redraw only when one of them really
 * changes.
 */
#include "kit/RefreshControl.h"

namespace kit {

// The frame spans y from -60 to 0, just above its parent's origin.
RefreshControl::RefreshControl() : Control(Rect(0, -height, 375, height)) {}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    setNeedsDisplay();
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    setNeedsDisplay();
}

void RefreshControl::setAttributedTitle(std::optional<AttributedString> title)
{
    if (title == m_attributedTitle)
        return;
    m_attributedTitle = std::move(title);
    setNeedsDisplay();
}

void RefreshControl::setTintColor(std::optional<Color> color)
{
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    setNeedsDisplay();
}

bool RefreshControl::pullByPerson()
{
    if (m_refreshing || !isEnabled())
        return false;
    // Started before the actions are sent, so that an action which calls endRefreshing() at once
    // finds a refresh to end.
    beginRefreshing();
    sendActions(ControlEvent::valueChanged);
    return true;
}

}
