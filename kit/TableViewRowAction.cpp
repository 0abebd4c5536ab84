/*
 * Holds a swipe button's title, colour and handler, and runs the handler on request. An action
 * made without a handler is valid and does nothing when performed.
 */
#include "kit/TableViewRowAction.h"

namespace kit {

TableViewRowAction::TableViewRowAction(TableViewRowActionStyle style, std::string title, Handler handler)
    : m_style(style)
    , m_title(std::move(title))
    , m_handler(std::move(handler))
{
}

std::shared_ptr<TableViewRowAction> TableViewRowAction::make(TableViewRowActionStyle style, std::string title, Handler handler)
{
    return std::make_shared<TableViewRowAction>(style, std::move(title), std::move(handler));
}

Color TableViewRowAction::effectiveBackgroundColor() const
{
    // A colour set explicitly wins even for the destructive style; setting it to none brings the
    // style's own colour back.
    if (m_backgroundColor)
        return *m_backgroundColor;
    return m_style == TableViewRowActionStyle::destructive ? Color::pureRed() : Color::lightGray();
}

void TableViewRowAction::perform(IndexPath indexPath)
{
    if (!m_handler)
        return;
    // The handler may drop the table and with it this action: run a copy.
    Handler handler = m_handler;
    handler(*this, indexPath);
}

}
