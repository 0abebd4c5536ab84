#include "shell/TextAreaPainter.h"

#include "shell/ContentPainter.h"
#include "shell/QtConversions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace shell {

QRectF TextAreaPainter::textRect(const kit::TextView& view)
{
    kit::EdgeInsets inset = view.textContainerInset();
    double padding = view.textContainer().lineFragmentPadding;
    return toQRectF(view.bounds()).adjusted(inset.left + padding, inset.top, -(inset.right + padding), -inset.bottom);
}

void TextAreaPainter::paint(QPainter& painter, const kit::TextView& view)
{
    QRectF rect = textRect(view);
    painter.save();
    painter.setFont(toQFont(view.font()));
    if (!view.text().empty()) {
        painter.setPen(toQColor(view.textColor()));
        int flags = int(toQtAlignment(view.textAlignment()) | Qt::AlignTop | Qt::TextWordWrap);
        painter.drawText(rect, flags, QString::fromStdString(view.text()));
    }
    if (view.isEditing()) {
        // The caret after the last character (the shell edits at the end, as the driver does).
        QFontMetricsF metrics(painter.font());
        QRectF used = metrics.boundingRect(rect, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap),
                                           QString::fromStdString(view.text()) + QChar(0x200B));
        double lastLine = view.text().empty() ? 0 : metrics.horizontalAdvance(QString::fromStdString(view.text()).section('\n', -1));
        double x = rect.left() + std::min(lastLine, rect.width() - 2);
        double height = metrics.height();
        double top = view.text().empty() ? rect.top() : std::max(rect.top(), used.bottom() - height);
        painter.fillRect(QRectF(x, top, 2, height), toQColor(kit::Color::systemBlue()));
    }
    painter.restore();
}

void TextAreaPainter::paint(QPainter& painter, const kit::SearchBar& bar)
{
    QRectF bounds = toQRectF(bar.bounds());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(bounds, QColor(201, 201, 206));
    QRectF field = bounds.adjusted(8, 10, -8, -10);
    QPainterPath outline;
    outline.addRoundedRect(field, 6, 6);
    painter.fillPath(outline, Qt::white);
    QFont font = toQFont(kit::Font::systemFont(14));
    painter.setFont(font);
    QRectF textRect = field.adjusted(10, 0, -10, 0);
    QString shown = QString::fromStdString(bar.text());
    if (!shown.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
    } else if (bar.placeholder()) {
        double g = ContentPainter::placeholderGrey;
        painter.setPen(QColor::fromRgbF(float(g * 0.8), float(g * 0.8), float(g * 0.8)));
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter), QString::fromStdString(*bar.placeholder()));
    }
    if (bar.isEditing()) {
        double x = textRect.left() + (shown.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(shown));
        painter.fillRect(QRectF(std::min(x, textRect.right()), field.center().y() - 9, 2, 18), toQColor(kit::Color::systemBlue()));
    }
    painter.restore();
}

}
