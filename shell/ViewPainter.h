#pragma once

// ViewPainter: draws a kit view tree with a QPainter that works in points.
//
// A map (kit::MapView) draws itself and its annotation views (shell/MapPainter).
//
// For each visible view, back to front: its background colour, its layer's fill, the
// view's own content (a label's text, a button's title, an image, ...), the layer's
// sublayers, the subviews, and the layer's border on top. When the layer masks to bounds,
// content, sublayers and subviews are clipped to its rounded outline. Hidden views and
// their subtrees are not drawn. A view's bounds origin shifts what is inside it (a table's
// content offset), as on the phone platform.
//
//   QImage image(375, 667, QImage::Format_ARGB32);
//   QPainter painter(&image);
//   shell::ViewPainter().paint(painter, *rootView);

#include "shell/ImageCache.h"
#include "shell/MapAnimator.h"
#include "shell/PinLayerCache.h"

#include "kit/View.h"

class QPainter;

namespace shell {

class ViewPainter {
public:
    // Told around each visible view while it is drawn, in the view's frame coordinates
    // (origin at the view's top left): before its background, and after its subviews.
    // The scene draws navigation bars and alert panels through it.
    class Decorator {
    public:
        virtual ~Decorator() = default;
        virtual void before(QPainter&, const kit::View&) {}
        virtual void after(QPainter&, const kit::View&) {}
    };

    void setDecorator(Decorator* decorator) { m_decorator = decorator; }

    // Draws `view` (at its frame, in the painter's current coordinates) and its subtree.
    void paint(QPainter& painter, const kit::View& view) const;

    // Draws `view`'s subtree as if `view` sat at `origin`, ignoring its frame's origin.
    void paintAt(QPainter& painter, const kit::View& view, kit::Point origin) const;

    // Phase of the turning busy indicators, in turns (0 ... 1); the canvas advances it.
    void setSpinnerPhase(double phase) { m_spinnerPhase = phase; }
    double spinnerPhase() const { return m_spinnerPhase; }

    // Whether a map is gliding to a new region (the canvas keeps repainting then).
    bool isAnimatingMaps() const { return m_maps.isAnimating(); }

private:
    void paintTree(QPainter& painter, const kit::View& view) const;
    void paintContent(QPainter& painter, const kit::View& view) const;

    double m_spinnerPhase = 0;
    Decorator* m_decorator = nullptr;
    mutable ImageCache m_images;
    mutable MapAnimator m_maps;
    mutable PinLayerCache m_pinLayers;
};

}
