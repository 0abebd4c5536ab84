/*
 * Keeps the spinner's visibility in step with whether it is turning. Starting, stopping and
 * changing hidesWhenStopped all go through updateHidden(), which leaves visibility alone unless
 * hidesWhenStopped is set.
 */
#include "kit/ActivityIndicatorView.h"

namespace kit {

// Neither flag has been changed yet, so the defaults (hide when stopped, not animating) make a new
// spinner start out hidden until startAnimating().
ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame) { updateHidden(); }

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    if (hides == m_hidesWhenStopped)
        return;
    m_hidesWhenStopped = hides;
    // The platform shows a stopped spinner again once it no longer hides itself.
    if (!hides && !m_animating)
        setHidden(false);
    updateHidden();
}

void ActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    updateHidden();
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    updateHidden();
    setNeedsDisplay();
}

void ActivityIndicatorView::updateHidden()
{
    if (m_hidesWhenStopped)
        setHidden(!m_animating);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    double side = m_style == ActivityIndicatorViewStyle::whiteLarge ? 37 : 20;
    return {side, side};
}

}
