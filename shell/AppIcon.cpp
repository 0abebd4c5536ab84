/*
 * Draws the application icon in code, a white map pin over pale blocks on a blue tile, and
 * collects it at seven pixel sizes in one QIcon.
 */
#include "shell/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace shell {

namespace {

// The SVG's 128-unit drawing at `side` pixels.
QPixmap paintAt(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is in 128-unit coordinates; at side 32 the scale is 0.25 and the tile spans
    // pixels 1 to 31.
    painter.scale(side / 128.0, side / 128.0);
    QColor blue(0, 122, 255);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(4, 4, 120, 120), 26, 26);
    painter.fillPath(tile, blue);
    QColor block(255, 255, 255, 89);
    for (QRectF rect : {QRectF(18, 80, 22, 28), QRectF(44, 70, 18, 38), QRectF(88, 76, 22, 32)}) {
        QPainterPath path;
        path.addRoundedRect(rect, 3, 3);
        painter.fillPath(path, block);
    }
    QPainterPath pin;
    // The outline runs from the top down the left side to the tip at (64, 100) and back up,
    // mirrored about x = 64.
    pin.moveTo(64, 18);
    pin.cubicTo(47.4, 18, 34, 31.2, 34, 47.6);
    pin.cubicTo(34, 70, 64, 100, 64, 100);
    pin.cubicTo(64, 100, 94, 70, 94, 47.6);
    pin.cubicTo(94, 31.2, 80.6, 18, 64, 18);
    painter.fillPath(pin, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(QPointF(64, 47), 11, 11);
    return pixmap;
}

}

QIcon AppIcon::make()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(paintAt(side));
    return icon;
}

}
