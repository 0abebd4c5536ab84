#pragma once

// PinLayerCache: a map's pins drawn once into a picture a little larger than the map, and
// moved with the map while a person drags it. A drag only translates what is drawn, so as
// long as the scale, the pins and their pictures stay the same and the map stays inside
// the picture, a frame costs one blit instead of a blit per pin. Anything else redraws the
// picture.
//
//   cache.paint(painter, &map, {centre, scale, size, ratio}, pins);

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <map>
#include <vector>

class QPainter;

namespace shell {

class PinLayerCache {
public:
    // One pin: where it is (Web Mercator), its picture, and the picture's top left corner
    // from the pin's point, in points.
    struct Pin {
        QPointF mercator;
        const QImage* picture = nullptr;
        QPointF corner;
        friend bool operator==(const Pin&, const Pin&) = default;
    };
    // How the map is drawn: the Mercator point at its centre, points per Mercator unit, its
    // size in points and the device's pixels per point.
    struct View {
        QPointF centre;
        double scale = 1;
        QSizeF size;
        double ratio = 1;
    };

    void paint(QPainter& painter, const void* map, const View& view, const std::vector<Pin>& pins);

private:
    struct Layer {
        QImage image;
        QPointF origin;   // the Mercator point at the picture's top left
        double scale = 0;
        double ratio = 0;
        QSizeF size;
        std::vector<Pin> pins;
    };
    static void draw(Layer& layer, const View& view, const std::vector<Pin>& pins);

    std::map<const void*, Layer> m_layers;
};

}
