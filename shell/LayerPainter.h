#pragma once

// LayerPainter: draws a kit::Layer and its sublayers with a QPainter that works in points.
//
// A layer fills its frame with its background colour (rounded by its corner radius), draws
// its sublayers in order (each frame in the coordinates of its superlayer), clipped to the
// rounded frame when the layer masks to bounds, and draws its border on top.
//
// A view's own layer is drawn in two halves around the view's content (the content sits
// between the layer's fill and its sublayers), hence paintBackground / paintSublayers /
// paintBorder; paint() draws a free-standing layer whole.

#include "kit/Layer.h"

#include <QPainterPath>

class QPainter;

namespace shell {

class LayerPainter {
public:
    static void paint(QPainter& painter, const kit::Layer& layer);

    // The rounded outline of `layer` in its own coordinates (origin 0, 0).
    static QPainterPath outline(const kit::Layer& layer);

    static void paintBackground(QPainter& painter, const kit::Layer& layer);
    static void paintSublayers(QPainter& painter, const kit::Layer& layer);
    static void paintBorder(QPainter& painter, const kit::Layer& layer);
};

}
