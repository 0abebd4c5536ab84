#pragma once

// DetailRowCell: what the three detail cells (EventDetailViewCell,
// SharedEventsDetailTableViewCell, UserEventsInfoDetailViewCell) have in common: a caption
// (`keyLabel`) and the event's value (`valueLabel`), built by the layout
// (app/layouts/EventDetailLayout) into the cell's content view. The value's label spans
// the row's whole height, however high the row is, so that a value of many lines shows
// whole.

#include "kit/TableViewCell.h"

#include <string>

namespace kit {
class Label;
}

class DetailRowCell : public kit::TableViewCell {
public:
    explicit DetailRowCell(std::string reuseIdentifier)
        : kit::TableViewCell(kit::TableViewCellStyle::standard, std::move(reuseIdentifier))
    {
    }

    kit::Label* keyLabel = nullptr;
    kit::Label* valueLabel = nullptr;

protected:
    void boundsDidChange() override;
};

// The cell of EventDetailViewController.
class EventDetailViewCell : public DetailRowCell {
public:
    using DetailRowCell::DetailRowCell;
};

// The cell of SharedEventsDetailViewController.
class SharedEventsDetailTableViewCell : public DetailRowCell {
public:
    using DetailRowCell::DetailRowCell;
};

// The cell of UserEventsInfoDetailViewController.
class UserEventsInfoDetailViewCell : public DetailRowCell {
public:
    using DetailRowCell::DetailRowCell;
};
