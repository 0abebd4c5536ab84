/*
 * Paints a layer tree by recursion: paint moves the painter to the layer's frame, fills it,
 * descends into the sublayers and draws the border last. Fill, clip and border all take their
 * shape from outline, so their corners agree. The separate steps work in the layer's own
 * coordinates, so a caller that uses one alone must have translated the painter first.
 */
#include "shell/LayerPainter.h"

#include "shell/QtConversions.h"

#include <QPainter>

#include <algorithm>

namespace shell {

QPainterPath LayerPainter::outline(const kit::Layer& layer)
{
    QRectF rect(0, 0, layer.frame().width(), layer.frame().height());
    QPainterPath path;
    // Half the shorter side is the limit: a 40 by 20 layer with radius 15 gets 10.
    double radius = std::min({layer.cornerRadius(), rect.width() / 2, rect.height() / 2});
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

void LayerPainter::paint(QPainter& painter, const kit::Layer& layer)
{
    if (layer.frame().isEmpty() && layer.sublayers().empty())
        return;
    painter.save();
    painter.translate(layer.frame().x(), layer.frame().y());
    paintBackground(painter, layer);
    // This inner save lets the mask's clip end before the border is drawn.
    painter.save();
    if (layer.masksToBounds())
        painter.setClipPath(outline(layer), Qt::IntersectClip);
    paintSublayers(painter, layer);
    painter.restore();
    paintBorder(painter, layer);
    painter.restore();
}

void LayerPainter::paintBackground(QPainter& painter, const kit::Layer& layer)
{
    auto color = layer.backgroundColor();
    if (!color || color->alpha <= 0 || layer.frame().isEmpty())
        return;
    painter.fillPath(outline(layer), toQColor(*color));
}

void LayerPainter::paintSublayers(QPainter& painter, const kit::Layer& layer)
{
    for (const auto& sublayer : layer.sublayers())
        paint(painter, *sublayer);
}

void LayerPainter::paintBorder(QPainter& painter, const kit::Layer& layer)
{
    auto color = layer.borderColor();
    if (layer.borderWidth() <= 0 || !color || layer.frame().isEmpty())
        return;
    // The platform draws the border inside the bounds: fill the ring between the outline
    // and the outline inset by the width.
    double width = layer.borderWidth();
    QPainterPath outer = outline(layer);
    QRectF inner(width, width, layer.frame().width() - 2 * width, layer.frame().height() - 2 * width);
    QPainterPath innerPath;
    // A border of 2 on a radius of 8 in a 100 by 50 frame gives an inner radius of 6.
    double radius = std::max(0.0, std::min({layer.cornerRadius() - width, inner.width() / 2, inner.height() / 2}));
    // A border of at least half the shorter side leaves no inner rectangle, so the whole outline
    // is filled.
    if (inner.isValid()) {
        if (radius > 0)
            innerPath.addRoundedRect(inner, radius, radius);
        else
            innerPath.addRect(inner);
    }
    painter.fillPath(outer.subtracted(innerPath), toQColor(*color));
}

}
