/*
 * Constructs the row in standard style, leaving its element pointers null.
 */
#include "events/mine/SharedEventsViewCell.h"

SharedEventsViewCell::SharedEventsViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::standard, std::move(reuseIdentifier))
{
}
