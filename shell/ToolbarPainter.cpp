/*
 * Paints a bar's flat fill and hairline first, then its titled items over it. paint gets the
 * frames from itemFrames, in the same order as the items, and hands each pair to paintItem
 * together with the bar's tint. No state is kept between calls, so paintBar and paintItem can also
 * be used alone.
 */
#include "shell/ToolbarPainter.h"

#include "shell/QtConversions.h"

#include <QPainter>

namespace shell {

void ToolbarPainter::paint(QPainter& painter, const kit::Toolbar& toolbar)
{
    paintBar(painter, toQRectF(toolbar.bounds()), toolbar.barStyle(), Hairline::top);
    std::vector<kit::Rect> frames = itemFrames(toolbar);
    const auto& items = toolbar.items();
    // The second bound keeps the loop inside frames should the layout answer fewer of them than
    // there are items.
    for (std::size_t index = 0; index < items.size() && index < frames.size(); ++index)
        paintItem(painter, *items[index], toQRectF(frames[index]), toolbar.tintColor());
}

std::vector<kit::Rect> ToolbarPainter::itemFrames(const kit::Toolbar& toolbar)
{
    return toolbar.itemFrames([](std::string_view title, const kit::Font& font) { return textWidth(font, title); });
}

void ToolbarPainter::paintBar(QPainter& painter, const QRectF& bar, kit::BarStyle style, Hairline hairline)
{
    bool dark = style == kit::BarStyle::black;
    painter.fillRect(bar, dark ? QColor(30, 30, 30) : QColor(247, 247, 247));
    // The hairline lies inside the bar: on a bar from y 0 to 44, a bottom one covers 43.5 to 44.
    QRectF line(bar.left(), hairline == Hairline::top ? bar.top() : bar.bottom() - 0.5, bar.width(), 0.5);
    painter.fillRect(line, dark ? QColor(60, 60, 60) : QColor(178, 178, 178));
}

void ToolbarPainter::paintItem(QPainter& painter, const kit::BarButtonItem& item, const QRectF& frame,
                               std::optional<kit::Color> barTint, Qt::Alignment alignment)
{
    if (item.isSpace() || !item.title() || item.title()->empty())
        return;
    kit::Color tint = item.tintColor().value_or(barTint.value_or(kit::Color::systemBlue()));
    QColor colour = toQColor(tint);
    // Scales the tint's own alpha, so a tint at 0.5 is drawn at 0.175.
    if (!item.isEnabled())
        colour.setAlphaF(colour.alphaF() * 0.35f);
    painter.save();
    painter.setFont(toQFont(item.font()));
    painter.setPen(colour);
    painter.drawText(frame, int(alignment | Qt::AlignVCenter), QString::fromStdString(*item.title()));
    painter.restore();
}

}
