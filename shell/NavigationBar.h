#pragma once

// NavigationBar: how the shell lays out and draws a navigation controller's bar.
//
// The bar lies below the status bar strip (y 20, 44 points high, the screen's width) in
// the navigation controller's view. The back button ("< " and its title) sits at the left,
// then the left items; the right items line up from the right edge; the title is centred.
// The layout is recomputed from the kit's bar state each time, so drawing and clicking
// agree.

#include "kit/NavigationController.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace shell {

class NavigationBar {
public:
    static constexpr double top = 20;

    struct Item {
        kit::BarButtonItemPtr item;   // null for the back button
        QRectF frame;
    };

    explicit NavigationBar(const kit::NavigationBarState& state);

    QRectF frame() const { return QRectF(0, top, 375, kit::NavigationController::barHeight); }
    void paint(QPainter& painter) const;

    // The item at `point` (in the navigation controller's view); none when the point is in
    // no item. An Item with a null `item` is the back button.
    std::optional<Item> itemAt(QPointF point) const;
    // Every item, the back button first when shown, left to right.
    const std::vector<Item>& items() const { return m_items; }

private:
    kit::NavigationBarState m_state;
    std::optional<QRectF> m_back;
    std::vector<Item> m_items;
};

}
