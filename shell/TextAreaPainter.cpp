/*
 * Paints text views and search bars by building a TextEntryLayout for each call and drawing its
 * text and caret. The two rectangle methods are shared geometry: TextEntryLayout::of() calls them
 * in turn, so a changed inset moves the drawn text and the caret together.
 */
#include "shell/TextAreaPainter.h"

#include "shell/ContentPainter.h"
#include "shell/QtConversions.h"
#include "shell/TextEntryLayout.h"

#include <QPainter>
#include <QPainterPath>

namespace shell {

QRectF TextAreaPainter::textRect(const kit::TextView& view)
{
    kit::EdgeInsets inset = view.textContainerInset();
    double padding = view.textContainer().lineFragmentPadding;
    return toQRectF(view.bounds()).adjusted(inset.left + padding, inset.top, -(inset.right + padding), -inset.bottom);
}

QRectF TextAreaPainter::searchFieldRect(const kit::SearchBar& bar) { return toQRectF(bar.bounds()).adjusted(8, 10, -8, -10); }

void TextAreaPainter::paint(QPainter& painter, const kit::TextView& view)
{
    // of() has a result for a text view, so the optional is used without a test.
    auto layout = TextEntryLayout::of(view);
    layout->paintText(painter, toQColor(view.textColor()));
    layout->paintCaret(painter);
}

void TextAreaPainter::paint(QPainter& painter, const kit::SearchBar& bar)
{
    QRectF bounds = toQRectF(bar.bounds());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(bounds, QColor(201, 201, 206));
    QRectF field = searchFieldRect(bar);
    QPainterPath outline;
    outline.addRoundedRect(field, 6, 6);
    painter.fillPath(outline, Qt::white);
    auto layout = TextEntryLayout::of(bar);
    if (!bar.text().empty()) {
        layout->paintText(painter, Qt::black);
    } else if (bar.placeholder()) {
        // The placeholder uses the layout's own rectangle and font, so it starts where typed text
        // would.
        double g = ContentPainter::placeholderGrey;
        painter.setFont(layout->font());
        painter.setPen(QColor::fromRgbF(float(g * 0.8), float(g * 0.8), float(g * 0.8)));
        painter.drawText(layout->textRect(), int(Qt::AlignLeft | Qt::AlignVCenter), QString::fromStdString(*bar.placeholder()));
    }
    // Called for an empty field too; paintCaret itself checks for editing and for a selection.
    layout->paintCaret(painter);
    painter.restore();
}

}
