#pragma once

// UsersViewCell: one account on the share screen ("userCell"). The layout
// (app/layouts/UsersLayout) builds its elements and points these members at them; the cell's
// content view owns them. The cell has no behaviour of its own.

#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <string>

class UsersViewCell : public kit::TableViewCell {
public:
    explicit UsersViewCell(std::string reuseIdentifier);

    kit::ImageView* imageUser = nullptr;
    kit::Label* nameLabel = nullptr;
    kit::Label* surnameLabel = nullptr;
};
