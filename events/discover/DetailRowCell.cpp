#include "events/discover/DetailRowCell.h"

#include "kit/Label.h"

void DetailRowCell::boundsDidChange()
{
    kit::TableViewCell::boundsDidChange();
    if (!valueLabel)
        return;
    kit::Rect frame = valueLabel->frame();
    valueLabel->setFrame(kit::Rect(frame.x(), 0, frame.width(), bounds().height()));
}
