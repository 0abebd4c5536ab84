/*
 * Holds what a map marker shows and asks for a redraw when its annotation, accessory or selection
 * is set; setting the same annotation or selection again does nothing.
 */
#include "kit/AnnotationView.h"

namespace kit {

AnnotationView::AnnotationView(AnnotationPtr annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, 32, 39)), m_annotation(std::move(annotation)), m_reuseIdentifier(std::move(reuseIdentifier))
{
}

void AnnotationView::setAnnotation(AnnotationPtr annotation)
{
    if (annotation == m_annotation)
        return;
    m_annotation = std::move(annotation);
    setNeedsDisplay();
}

void AnnotationView::setLeftCalloutAccessoryView(std::shared_ptr<View> view)
{
    m_leftCalloutAccessory = std::move(view);
    setNeedsDisplay();
}

void AnnotationView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

// Only the selection is cleared; the old annotation and callout accessory stay until the next user
// replaces them.
void AnnotationView::prepareForReuse() { setSelected(false); }

}
