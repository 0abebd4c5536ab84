#pragma once

// SharedEventsViewCell: one row of the events shared with me ("sharedEventCell"). The
// layout (app/layouts/SharedEventsLayout) builds its elements and points these members at them;
// the cell's content view owns them. The cell has no behaviour of its own.

#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <string>

class SharedEventsViewCell : public kit::TableViewCell {
public:
    explicit SharedEventsViewCell(std::string reuseIdentifier);

    kit::ImageView* eventImage = nullptr;
    kit::Label* titleLabel = nullptr;
    kit::Label* dateLabel = nullptr;
    kit::Label* locationLabel = nullptr;
};
