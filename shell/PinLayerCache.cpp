#include "shell/PinLayerCache.h"

#include <QPainter>

#include <cmath>

namespace shell {

namespace {

// Room around the map, as a share of its size on each side: as far as the map keeps views
// for its pins beyond what it shows.
constexpr double margin = 0.5;

QPointF topLeft(const PinLayerCache::View& view)
{
    return {view.centre.x() - view.size.width() / 2 / view.scale, view.centre.y() - view.size.height() / 2 / view.scale};
}

}

void PinLayerCache::draw(Layer& layer, const View& view, const std::vector<Pin>& pins)
{
    QSizeF room(view.size.width() * (1 + 2 * margin), view.size.height() * (1 + 2 * margin));
    QSize pixels(int(std::ceil(room.width() * view.ratio)), int(std::ceil(room.height() * view.ratio)));
    if (layer.image.size() != pixels) {
        layer.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.image.setDevicePixelRatio(view.ratio);
    }
    layer.image.fill(Qt::transparent);
    layer.origin = topLeft(view) - QPointF(view.size.width() * margin, view.size.height() * margin) / view.scale;
    layer.scale = view.scale;
    layer.ratio = view.ratio;
    layer.size = view.size;
    layer.pins = pins;
    QPainter painter(&layer.image);
    for (const Pin& pin : pins) {
        QPointF point = (pin.mercator - layer.origin) * view.scale + pin.corner;
        // At whole device pixels each picture is a plain blit, without resampling.
        QPointF corner(std::round(point.x() * view.ratio) / view.ratio, std::round(point.y() * view.ratio) / view.ratio);
        painter.drawImage(corner, *pin.picture);
    }
}

void PinLayerCache::paint(QPainter& painter, const void* map, const View& view, const std::vector<Pin>& pins)
{
    Layer& layer = m_layers[map];
    QPointF offset = (topLeft(view) - layer.origin) * layer.scale;
    QSizeF spare(view.size.width() * 2 * margin, view.size.height() * 2 * margin);
    // The scale of a pan differs from the last one only by rounding.
    bool sameScale = std::abs(layer.scale - view.scale) <= 1e-9 * view.scale;
    bool fits = sameScale && layer.ratio == view.ratio && layer.size == view.size && offset.x() >= 0
        && offset.y() >= 0 && offset.x() <= spare.width() && offset.y() <= spare.height() && layer.pins == pins;
    if (!fits) {
        draw(layer, view, pins);
        offset = (topLeft(view) - layer.origin) * view.scale;
    }
    QPointF at(std::round(-offset.x() * view.ratio) / view.ratio, std::round(-offset.y() * view.ratio) / view.ratio);
    painter.drawImage(at, layer.image);
}

}
