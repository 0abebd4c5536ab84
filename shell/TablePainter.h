#pragma once

// TablePainter: what the shell draws of a kit::TableView besides its cells, which the view
// painter draws as the table's subviews: the section headers (a grey band with the data
// source's title), a hairline under each row in view, the revealed actions of a swiped
// row (buttons at the row's right end, the last action leftmost as on the platform), the
// turning refresh control while the table refreshes; and over a cell, its selection
// shade and its accessory (a chevron or a check mark).
//
// Everything is laid out from the table's own geometry (rectForRow, rectForHeader), so
// drawing and clicking agree. The painter works in the table's frame coordinates; the
// content offset is applied here.

#include "kit/TableView.h"

#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace shell {

class TablePainter {
public:
    static constexpr double rowActionWidth = 74;

    static void paintOver(QPainter& painter, kit::TableView& table, const std::vector<kit::TableViewRowActionPtr>& revealed,
                          double spinnerPhase);
    static void paintOverCell(QPainter& painter, const kit::TableViewCell& cell);

    // The frames of the revealed actions of `row`, in the table's content coordinates, in
    // the order of `actions`.
    static std::vector<QRectF> actionFrames(kit::TableView& table, kit::IndexPath row, std::size_t actions);

private:
    static void paintHeaders(QPainter& painter, kit::TableView& table);
    static void paintSeparators(QPainter& painter, kit::TableView& table);
    static void paintActions(QPainter& painter, kit::TableView& table, const std::vector<kit::TableViewRowActionPtr>& revealed);
};

}
