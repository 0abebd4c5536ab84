#pragma once

// EventUserViewCell: one row of my events ("eventUser"), in either section. The layout
// (app/layouts/UserEventsInfoLayout) builds its elements and points these members at them; the
// cell's content view owns them. The cell has no behaviour of its own.
//
//   auto cell = std::static_pointer_cast<EventUserViewCell>(table.dequeueReusableCell("eventUser", path));
//   cell->titleEventUserLabel->setText(event->title());

#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <string>

class EventUserViewCell : public kit::TableViewCell {
public:
    explicit EventUserViewCell(std::string reuseIdentifier);

    kit::ImageView* eventUserImageView = nullptr;
    kit::Label* titleEventUserLabel = nullptr;
    kit::Label* dateEventUserLabel = nullptr;
    kit::Label* locationEventUserLabel = nullptr;
};
