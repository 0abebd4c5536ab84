/*
 * Passes the reuse identifier on to a standard-style toolkit cell.
 */
#include "events/discover/ResultTableViewCell.h"

ResultTableViewCell::ResultTableViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::standard, std::move(reuseIdentifier))
{
}
