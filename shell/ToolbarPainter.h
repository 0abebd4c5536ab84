#pragma once

// ToolbarPainter: draws a bar of BarButtonItems (a toolbar, and the navigation bar's
// buttons): the bar's translucent fill with a hairline at its top, and each titled item in
// its tint colour (the item's, else the bar's, else the platform's blue), "done" items in
// bold, disabled ones faded. Spaces draw nothing.
//
// itemFrames() is the toolbar's layout with its titles measured in the fonts they are drawn
// in; painting and hit-testing both use it, so what a person sees is what a click reaches.

#include "kit/BarButtonItem.h"
#include "kit/Geometry.h"
#include "kit/Toolbar.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace shell {

// Which edge of a bar its hairline runs along: a toolbar's top, a navigation bar's bottom.
enum class Hairline { top, bottom };

class ToolbarPainter {
public:
    static void paint(QPainter& painter, const kit::Toolbar& toolbar);
    // The frame of each of the toolbar's items, in the bar's coordinates, in item order.
    static std::vector<kit::Rect> itemFrames(const kit::Toolbar& toolbar);

    static void paintBar(QPainter& painter, const QRectF& bar, kit::BarStyle style, Hairline hairline);
    static void paintItem(QPainter& painter, const kit::BarButtonItem& item, const QRectF& frame,
                          std::optional<kit::Color> barTint, Qt::Alignment alignment = Qt::AlignCenter);
};

}
