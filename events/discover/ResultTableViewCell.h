#pragma once

// ResultTableViewCell: one hit of a search in the result list, registered as "resultCell".
// Its elements are built by the layout (app/layouts/ResultLayout) into the cell's content view and
// owned by it; the cell only points at them. It has no behaviour of its own.
//
//   auto cell = std::static_pointer_cast<ResultTableViewCell>(table.dequeueReusableCell("resultCell", path));
//   cell->titleLabel->setText(event->title());

#include "kit/TableViewCell.h"

#include <string>

namespace kit {
class ImageView;
class Label;
}

class ResultTableViewCell : public kit::TableViewCell {
public:
    explicit ResultTableViewCell(std::string reuseIdentifier);

    kit::Label* titleLabel = nullptr;
    // May be absent from a layout; the list then shows no pictures.
    kit::ImageView* eventImageView = nullptr;
    kit::Label* dateLabel = nullptr;
    kit::Label* locationLabel = nullptr;
};
