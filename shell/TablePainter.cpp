/*
 * Paints a table's decorations through two entry points: paintOver for the table as a whole,
 * paintOverCell for one cell in that cell's own coordinates. paintOver clips to the table and
 * shifts the painter by the content offset, so separators, headers and actions can use the table's
 * rectangles unchanged. Those helpers leave their pen and font set and rely on paintOver's save
 * and restore. The refresh strip is drawn after the shift is undone, so it stays at the table's
 * top whatever the offset.
 */
#include "shell/TablePainter.h"

#include "shell/QtConversions.h"

#include <QPainter>

namespace shell {

namespace {

const QColor headerFill(247, 247, 247);
const QColor headerText(109, 109, 114);
const QColor separator(200, 199, 204);

QRectF rectOf(const kit::Rect& rect) { return toQRectF(rect); }

}

void TablePainter::paintOver(QPainter& painter, kit::TableView& table, const std::vector<kit::TableViewRowActionPtr>& revealed,
                             double spinnerPhase)
{
    painter.save();
    // Set before the shift, while the origin is still the table's top left corner; intersecting
    // keeps any clip the caller has set.
    painter.setClipRect(QRectF(0, 0, table.bounds().width(), table.bounds().height()), Qt::IntersectClip);
    // With the table scrolled to y 100, a row at content y 120 lands at 20.
    painter.translate(-table.bounds().x(), -table.bounds().y());
    // Later calls cover earlier ones, so a swiped row's actions hide its separator where they
    // overlap.
    paintSeparators(painter, table);
    paintHeaders(painter, table);
    paintActions(painter, table, revealed);
    painter.restore();
    const auto& refresh = table.refreshControl();
    if (refresh && refresh->isRefreshing() && !refresh->isHidden()) {
        // Shown in the strip at the table's top, where the pulled content made room.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF strip(0, 0, table.bounds().width(), kit::RefreshControl::height);
        painter.fillRect(strip, QColor(239, 239, 244));
        QColor tint = refresh->tintColor() ? toQColor(*refresh->tintColor()) : QColor(128, 128, 128);
        painter.setPen(QPen(tint, 2.5, Qt::SolidLine, Qt::RoundCap));
        QRectF ring(strip.center().x() - 10, strip.center().y() - 10, 20, 20);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The minus sign turns the ring clockwise as the phase grows: 0.25 starts it at -90
        // degrees, the bottom. The span of 270 leaves a quarter open.
        painter.drawArc(ring, int(-spinnerPhase * 360 * 16), 270 * 16);
        painter.restore();
    }
}

void TablePainter::paintSeparators(QPainter& painter, kit::TableView& table)
{
    for (kit::IndexPath path : table.indexPathsForVisibleRows()) {
        QRectF row = rectOf(table.rectForRow(path));
        // The hairline takes the last half unit inside the row: a row ending at 88 gets 87.5 to
        // 88.
        painter.fillRect(QRectF(row.left() + 15, row.bottom() - 0.5, row.width() - 15, 0.5), separator);
    }
}

void TablePainter::paintHeaders(QPainter& painter, kit::TableView& table)
{
    painter.setFont(toQFont(kit::Font::systemFont(14)));
    // The range in view, in content coordinates like the header rectangles it is compared with.
    double top = table.bounds().y(), bottom = table.bounds().maxY();
    for (int section = 0; section < table.numberOfSections(); ++section) {
        auto title = table.headerTitle(section);
        QRectF header = rectOf(table.rectForHeader(section));
        if (!title || title->empty() || header.height() <= 0 || header.bottom() < top || header.top() > bottom)
            continue;
        painter.fillRect(header, headerFill);
        painter.setPen(headerText);
        painter.drawText(header.adjusted(15, 0, -15, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                         QString::fromStdString(*title));
    }
}

std::vector<QRectF> TablePainter::actionFrames(kit::TableView& table, kit::IndexPath row, std::size_t actions)
{
    QRectF rowRect = rectOf(table.rectForRow(row));
    std::vector<QRectF> frames;
    double right = rowRect.right();
    for (std::size_t index = 0; index < actions; ++index) {
        // Frames run from right to left: in a row ending at 375 the first action spans 301 to 375,
        // the second 227 to 301.
        frames.push_back(QRectF(right - rowActionWidth, rowRect.top(), rowActionWidth, rowRect.height()));
        right -= rowActionWidth;
    }
    return frames;
}

void TablePainter::paintActions(QPainter& painter, kit::TableView& table, const std::vector<kit::TableViewRowActionPtr>& revealed)
{
    auto row = table.swipedRow();
    if (!row || revealed.empty())
        return;
    // One frame for each revealed action, so the same index serves both lists below.
    std::vector<QRectF> frames = actionFrames(table, *row, revealed.size());
    painter.setFont(toQFont(kit::Font::systemFont(15)));
    for (std::size_t index = 0; index < revealed.size(); ++index) {
        painter.fillRect(frames[index], toQColor(revealed[index]->effectiveBackgroundColor()));
        painter.setPen(Qt::white);
        painter.drawText(frames[index], int(Qt::AlignCenter | Qt::TextWordWrap), QString::fromStdString(revealed[index]->title()));
    }
}

void TablePainter::paintOverCell(QPainter& painter, const kit::TableViewCell& cell)
{
    QRectF bounds(0, 0, cell.bounds().width(), cell.bounds().height());
    bool shaded = (cell.isSelected() || cell.isHighlighted()) && cell.selectionStyle() != kit::TableViewCellSelectionStyle::none;
    if (shaded)
        painter.fillRect(bounds, QColor(0, 0, 0, 36));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // In a cell 375 wide x is 355: the chevron spans 355 to 361, the check mark 353 to 364 and the
    // circle 349 to 367.
    double x = bounds.right() - 20, y = bounds.center().y();
    switch (cell.accessoryType()) {
    case kit::TableViewCellAccessoryType::none:
        break;
    case kit::TableViewCellAccessoryType::disclosureIndicator:
        painter.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(x, y - 6), QPointF(x + 6, y), QPointF(x, y + 6)}));
        break;
    case kit::TableViewCellAccessoryType::checkmark:
        painter.setPen(QPen(toQColor(kit::Color::systemBlue()), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(x - 2, y), QPointF(x + 2, y + 5), QPointF(x + 9, y - 6)}));
        break;
    case kit::TableViewCellAccessoryType::detailDisclosureButton:
    case kit::TableViewCellAccessoryType::detailButton:
        painter.setPen(QPen(toQColor(kit::Color::systemBlue()), 1.5));
        painter.drawEllipse(QPointF(x + 3, y), 9, 9);
        painter.drawText(QRectF(x - 6, y - 9, 18, 18), Qt::AlignCenter, "i");
        break;
    }
    painter.restore();
}

}
