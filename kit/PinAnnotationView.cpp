/*
 * Stores a pin's tint and redraws only when the colour differs.
 */
#include "kit/PinAnnotationView.h"

namespace kit {

void PinAnnotationView::setPinTintColor(Color color)
{
    if (color == m_pinTintColor)
        return;
    m_pinTintColor = color;
    setNeedsDisplay();
}

}
