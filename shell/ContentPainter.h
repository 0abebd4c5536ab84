#pragma once

// ContentPainter: draws what a view of a given kind shows inside its bounds, apart from
// the background, layers and subviews that ViewPainter draws for every view: a label's
// text, a button's title and image, a text field's text or placeholder, an image view's
// picture, a switch, a toolbar's items, a turning busy indicator, a text view's text, a
// search bar's field, a date picker laid out in a screen.
//
// Views of kinds it does not know draw nothing of their own. The painter works in the
// view's bounds coordinates.

#include "kit/View.h"

class QPainter;

namespace shell {

class ImageCache;

class ContentPainter {
public:
    ContentPainter(double spinnerPhase, ImageCache& images) : m_spinnerPhase(spinnerPhase), m_images(images) {}

    void paint(QPainter& painter, const kit::View& view) const;

    // The grey of placeholders that set no colour of their own (the platform's).
    static constexpr double placeholderGrey = 0.78;

private:
    double m_spinnerPhase;
    ImageCache& m_images;
};

}
