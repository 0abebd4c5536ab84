/*
 * Scrolls by moving the origin of the view's bounds, clamped so that the view stays within its
 * content. The reveal functions only work out a target offset and leave clamping and redrawing to
 * scrollTo().
 */
#include "kit/ScrollView.h"

#include <algorithm>

namespace kit {

ScrollView::ScrollView(Rect frame) : View(frame), m_contentSize(frame.size) {}

void ScrollView::setContentSize(Size size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    // Clamps the current offset again: in a view 400 high scrolled to 600, shrinking the content
    // from 1000 to 500 moves it to 100.
    scrollTo(contentOffset());
    setNeedsDisplay();
}

Point ScrollView::clamped(Point offset) const
{
    double maxX = std::max(0.0, m_contentSize.width - bounds().width());
    double maxY = std::max(0.0, m_contentSize.height - bounds().height());
    return {std::clamp(offset.x, 0.0, maxX), std::clamp(offset.y, 0.0, maxY)};
}

bool ScrollView::scrollTo(Point offset)
{
    Point next = clamped(offset);
    if (next == contentOffset())
        return false;
    setBounds(Rect(next, bounds().size));
    setNeedsDisplay();
    return true;
}

void ScrollView::scrollRectToVisible(Rect rect)
{
    Point offset = contentOffset();
    double height = bounds().height();
    // A rect taller than the view is aligned at its top, since it cannot fit whole.
    if (rect.y() < offset.y || rect.height() > height)
        offset.y = rect.y();
    else if (rect.maxY() > offset.y + height)
        offset.y = rect.maxY() - height;
    scrollTo(offset);
}

void ScrollView::revealDescendant(View& descendant)
{
    Rect rect = descendant.bounds();
    // Drops the bounds origin, which in a scrolling descendant is its own offset, not its
    // position.
    rect = Rect({0, 0}, rect.size);
    // Into content coordinates: each frame up to this view's subview.
    for (View* view = &descendant; view && view != this; view = view->superview()) {
        rect = Rect({rect.x() + view->frame().x(), rect.y() + view->frame().y()}, rect.size);
        if (view->superview() && view->superview() != this)
            rect = Rect({rect.x() - view->superview()->bounds().x(), rect.y() - view->superview()->bounds().y()}, rect.size);
    }
    scrollRectToVisible(rect);
}

}
