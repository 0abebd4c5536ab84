#pragma once

// Conversions between the kit's value types and Qt's. The kit works in points; the canvas
// paints in points too (its painter is scaled to the window), so no unit changes here.

#include "shell/DesktopContrast.h"

#include "kit/Color.h"
#include "kit/DeviceSettings.h"
#include "kit/Font.h"
#include "kit/TextAlignment.h"
#include "kit/Geometry.h"
#include "kit/Image.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <string_view>

namespace shell {

// In the look the person chose (shell/DesktopContrast): under high contrast, ink darker.
inline QColor toQColor(const kit::Color& color)
{
    kit::Color shown = kit::DeviceSettings::contrast() == kit::Contrast::high ? withHighContrast(color) : color;
    return QColor::fromRgbF(float(shown.red), float(shown.green), float(shown.blue), float(shown.alpha));
}

inline QRectF toQRectF(const kit::Rect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
inline QPointF toQPointF(const kit::Point& point) { return {point.x, point.y}; }
inline kit::Point toKitPoint(const QPointF& point) { return {point.x(), point.y()}; }

// A deep copy of the kit image's pixels (the kit image is immutable and may outlive nothing).
inline QImage toQImage(const kit::Image& image)
{
    QImage wrapped(image.rgba().data(), image.width(), image.height(), image.width() * 4, QImage::Format_RGBA8888);
    return wrapped.copy();
}

// The system font is the desktop's default sans face. The size is set in pixels because the
// canvas painter works in points: one point is one logical pixel before the window's scale.
inline QFont toQFont(const kit::Font& font)
{
    QFont qfont;
    if (font.name() != kit::Font::systemFontName)
        qfont.setFamily(QString::fromStdString(font.name()));
    qfont.setPixelSize(std::max(1, int(font.pointSize() + 0.5)));
    qfont.setBold(font.isBold());
    return qfont;
}

// The width of `text` on one line, drawn in `font` with real glyphs.
inline double textWidth(const kit::Font& font, std::string_view text)
{
    return QFontMetricsF(toQFont(font)).horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

inline Qt::Alignment toQtAlignment(kit::TextAlignment alignment)
{
    switch (alignment) {
    case kit::TextAlignment::center:
        return Qt::AlignHCenter;
    case kit::TextAlignment::right:
        return Qt::AlignRight;
    case kit::TextAlignment::justified:
        return Qt::AlignJustify;
    case kit::TextAlignment::natural:
    case kit::TextAlignment::left:
        break;
    }
    return Qt::AlignLeft;
}

}
