/*
 * Constructs the row in standard style, leaving its element pointers null.
 */
#include "events/mine/EventUserViewCell.h"

EventUserViewCell::EventUserViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::standard, std::move(reuseIdentifier))
{
}
