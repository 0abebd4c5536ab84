/*
 * Constructs the row in standard style, leaving its element pointers null.
 */
#include "events/mine/UsersViewCell.h"

UsersViewCell::UsersViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::standard, std::move(reuseIdentifier))
{
}
