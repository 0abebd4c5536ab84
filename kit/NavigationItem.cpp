/*
 * Holds one screen's bar contents and reports changes to the render hub. Each setter stores its
 * value first and then calls changed(), so a renderer that reads the item during the report finds
 * the new value. The single-item setters go through the list setters and so report once.
 */
#include "kit/NavigationItem.h"

#include "kit/Application.h"
#include "kit/RenderHub.h"

#include <algorithm>

namespace kit {

void NavigationItem::setTitle(std::string title)
{
    // An equal title is not reported; the list setters below do not compare and report on each
    // call.
    if (title == m_title)
        return;
    m_title = std::move(title);
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items)
{
    m_leftItems = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items)
{
    m_rightItems = std::move(items);
    changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item)
{
    std::vector<BarButtonItemPtr> items;
    // Null leaves the list empty, which clears the side instead of storing a null button.
    if (item)
        items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items));
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item)
{
    std::vector<BarButtonItemPtr> items;
    if (item)
        items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items));
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item)
{
    m_backItem = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    changed();
}

bool NavigationItem::contains(const BarButtonItem& item) const
{
    // Buttons match by address, so another button with the same title does not count. The back
    // item is not searched.
    auto isItem = [&](const BarButtonItemPtr& candidate) { return candidate.get() == &item; };
    return std::any_of(m_leftItems.begin(), m_leftItems.end(), isItem)
        || std::any_of(m_rightItems.begin(), m_rightItems.end(), isItem);
}

void NavigationItem::changed()
{
    Application::shared().renderHub().navigationItemChanged(m_owner);
}

}
