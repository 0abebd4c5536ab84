/*
 * Draws a view by moving the painter to its origin, painting its fills, content and border, and
 * calling paint again for its subviews, so one recursion covers the tree. Each save has its
 * restore, which keeps one view's offset and clip away from its siblings. The drawing methods are
 * const; the caches that outlive a paint are mutable members handed to the content and map
 * painters.
 */
#include "shell/ViewPainter.h"

#include "shell/ContentPainter.h"
#include "shell/LayerPainter.h"
#include "shell/MapPainter.h"
#include "shell/QtConversions.h"

#include "kit/MapView.h"
#include "kit/ScrollView.h"
#include "kit/TableView.h"

#include <QPainter>

namespace shell {

void ViewPainter::paint(QPainter& painter, const kit::View& view) const
{
    paintAt(painter, view, view.frame().origin);
}

void ViewPainter::paintAt(QPainter& painter, const kit::View& view, kit::Point origin) const
{
    if (view.isHidden())
        return;
    painter.save();
    painter.translate(origin.x, origin.y);
    paintTree(painter, view);
    painter.restore();
}

void ViewPainter::paintTree(QPainter& painter, const kit::View& view) const
{
    if (m_decorator)
        m_decorator->before(painter, view);
    const kit::Layer& layer = view.layer();
    QPainterPath outline = LayerPainter::outline(layer);
    if (auto color = view.backgroundColor(); color && color->alpha > 0)
        painter.fillPath(outline, toQColor(*color));
    LayerPainter::paintBackground(painter, layer);

    // This inner state holds the clip and the bounds shift, and ends before the border, which must
    // not scroll or be clipped.
    painter.save();
    // A table scrolls its rows under its edges, so it always clips, as a scroll view does.
    if (layer.masksToBounds() || dynamic_cast<const kit::TableView*>(&view) || dynamic_cast<const kit::ScrollView*>(&view))
        painter.setClipPath(outline, Qt::IntersectClip);
    // Comes after the clip so that the outline stays put: with a bounds y of 100, a subview at y
    // 120 appears 20 below the view's top.
    painter.translate(-view.bounds().x(), -view.bounds().y());
    paintContent(painter, view);
    LayerPainter::paintSublayers(painter, layer);
    // A map's subviews are its annotation views, which the map painter places itself.
    if (!dynamic_cast<const kit::MapView*>(&view)) {
        for (const auto& subview : view.subviews())
            paint(painter, *subview);
    }
    painter.restore();

    LayerPainter::paintBorder(painter, layer);
    if (m_decorator)
        m_decorator->after(painter, view);
}

void ViewPainter::paintContent(QPainter& painter, const kit::View& view) const
{
    if (auto* map = dynamic_cast<const kit::MapView*>(&view)) {
        MapPainter(m_maps, m_pinLayers).paint(painter, *map);
        return;
    }
    ContentPainter(m_spinnerPhase, m_images).paint(painter, view);
}

}
