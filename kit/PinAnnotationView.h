#pragma once

// PinAnnotationView: the platform's pin marker, in a tint colour (red unless set).
//
//   auto pin = std::make_shared<kit::PinAnnotationView>(annotation, "MyPin");
//   pin->setPinTintColor(kit::Color::rgb(130 / 255.0, 204 / 255.0, 243 / 255.0));

#include "kit/AnnotationView.h"
#include "kit/Color.h"

namespace kit {

class PinAnnotationView : public AnnotationView {
public:
    using AnnotationView::AnnotationView;

    static constexpr Color defaultTint() { return Color::rgb(1, 59.0 / 255, 48.0 / 255); }

    Color pinTintColor() const { return m_pinTintColor; }
    void setPinTintColor(Color color);

private:
    Color m_pinTintColor = defaultTint();
};

}
