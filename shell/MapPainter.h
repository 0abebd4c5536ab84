#pragma once

// MapPainter: draws a kit::MapView as a real map in Web Mercator: the sea, the
// neighbouring provinces as land, the municipalities of Catalonia with their outlines and,
// where the zoom leaves room, their names (catalogue towns first), the user's position,
// the pins in their tint colours, the open callout (title, subtitle, left accessory view)
// and the data's credit in the bottom right corner. The map's annotation views are drawn
// here, at the region the animator gives, not by the view painter.
//
//   MapPainter(animator, pinLayers).paint(painter, mapView);   // painter in the map's bounds
//
// Outlines are turned into Mercator paths once per process and drawn through the
// painter's transform, so a frame costs the visible outlines' fill and stroke; pins are a
// pre-drawn picture per colour, gathered into one layer that a drag only moves
// (PinLayerCache).

#include "shell/MapAnimator.h"
#include "shell/PinLayerCache.h"

#include "kit/MapView.h"

class QPainter;

namespace shell {

class MapPainter {
public:
    MapPainter(MapAnimator& animator, PinLayerCache& pinLayers) : m_animator(animator), m_pinLayers(pinLayers) {}

    void paint(QPainter& painter, const kit::MapView& map) const;

    static constexpr const char* credit = "© IGN, GeoNames · CC BY 4.0";

private:
    MapAnimator& m_animator;
    PinLayerCache& m_pinLayers;
};

}
