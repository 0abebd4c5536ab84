/*
 * Measures text in the font toQFont gives, on one line or word-wrapped to a width.
 */
#include "shell/QtTextMeasure.h"

#include "shell/QtConversions.h"

#include <QFontMetricsF>

#include <cmath>

namespace shell {

kit::Size QtTextMeasure::measure(std::string_view text, const kit::Font& font, double width) const
{
    QFontMetricsF metrics(toQFont(font));
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (width <= 0)
        return {metrics.horizontalAdvance(shown), metrics.height()};
    // The flags the canvas draws a wrapped label with.
    QRectF used = metrics.boundingRect(QRectF(0, 0, width, 1e6), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), shown);
    // Rounding up keeps a fractional extent from being cut, 33.2 high becoming 34; the width never
    // exceeds the one given.
    return {std::min(width, std::ceil(used.width())), std::ceil(used.height())};
}

}
