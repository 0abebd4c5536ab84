#include "events/discover/DetailRowCell.h"

#include "kit/Label.h"

#include <algorithm>

void DetailRowCell::boundsDidChange()
{
    kit::TableViewCell::boundsDidChange();
    if (!valueLabel)
        return;
    // The value keeps its top (the row's, or under its caption at a large text size) and
    // reaches the row's bottom.
    kit::Rect frame = valueLabel->frame();
    valueLabel->setFrame(kit::Rect(frame.x(), frame.y(), frame.width(), std::max(0.0, bounds().height() - frame.y())));
}
