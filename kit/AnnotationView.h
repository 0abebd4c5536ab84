#pragma once

// AnnotationView: what a map shows for one annotation, and its callout (the bubble with
// the annotation's title and subtitle that opens when a person taps the marker).
//
//   auto view = mapView.dequeueReusableAnnotationView("MyPin");
//   if (!view) {
//       view = std::make_shared<kit::PinAnnotationView>(annotation, "MyPin");
//       view->setCanShowCallout(true);
//   }
//   view->setLeftCalloutAccessoryView(std::make_shared<kit::ImageView>(kit::Rect(0, 0, 50, 50)));
//
// The map places the view with its bottom centre on the annotation's coordinate. A view
// whose annotation leaves the map's visible area goes into the map's reuse queue under its
// reuse identifier (views without one are dropped), and prepareForReuse() runs when the
// map hands it out again; the delegate then gives it its next annotation.
//
// The callout opens when the map selects the view's annotation and the view can show one;
// its left accessory is any view, drawn at the callout's left.

#include "kit/Annotation.h"
#include "kit/View.h"

#include <memory>
#include <string>

namespace kit {

class AnnotationView : public View {
public:
    explicit AnnotationView(AnnotationPtr annotation = {}, std::string reuseIdentifier = {});

    const AnnotationPtr& annotation() const { return m_annotation; }
    void setAnnotation(AnnotationPtr annotation);
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool canShow) { m_canShowCallout = canShow; }
    const std::shared_ptr<View>& leftCalloutAccessoryView() const { return m_leftCalloutAccessory; }
    void setLeftCalloutAccessoryView(std::shared_ptr<View> view);

    // Selected: the map selected this view's annotation; the callout shows when it can.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isCalloutShown() const { return m_selected && m_canShowCallout; }

    virtual void prepareForReuse();

    // A screen reader hears the annotation's subtitle after its title.
    std::string accessibilityValue() const override { return m_annotation ? m_annotation->subtitle() : std::string(); }

protected:
    // Named by its annotation's title; selected while its callout is open.
    bool isAccessibilityElementByDefault() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return m_annotation ? m_annotation->title() : std::string(); }
    AccessibilityTraits defaultAccessibilityTraits() const override
    {
        return m_selected ? AccessibilityTraits::button | AccessibilityTraits::selected : AccessibilityTraits::button;
    }

private:
    AnnotationPtr m_annotation;
    std::string m_reuseIdentifier;
    bool m_canShowCallout = false;
    std::shared_ptr<View> m_leftCalloutAccessory;
    bool m_selected = false;
};

using AnnotationViewPtr = std::shared_ptr<AnnotationView>;

}
