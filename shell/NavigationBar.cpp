/*
 * Lays out a navigation bar once, in the constructor, as a list of items with their frames; paint
 * and itemAt then both walk that list, so a click lands on what was drawn. An entry with a null
 * item stands for the back button and exists only when the state has a back title. The object
 * works on its own copy of the state, so a changed bar needs a new object.
 */
#include "shell/NavigationBar.h"

#include "shell/QtConversions.h"
#include "shell/ToolbarPainter.h"

#include <QPainter>

namespace shell {

namespace {

constexpr double margin = 8;

double titleWidth(const kit::BarButtonItem& item)
{
    // A space takes exactly its own width, without the margins that a title gets.
    if (item.isSpace())
        return item.width();
    return textWidth(item.font(), item.title().value_or("")) + 2 * margin;
}

std::string backText(const std::string& title) { return "\u2039 " + title; }

}

NavigationBar::NavigationBar(const kit::NavigationBarState& state) : m_state(state)
{
    QRectF bar = frame();
    double x = margin;
    if (state.backButtonTitle) {
        double width = textWidth(kit::Font::systemFont(17), backText(*state.backButtonTitle)) + 2 * margin;
        m_back = QRectF(x, bar.top(), width, bar.height());
        m_items.push_back({nullptr, *m_back});
        x += width;
    }
    for (const auto& item : state.leftItems) {
        double width = titleWidth(*item);
        m_items.push_back({item, QRectF(x, bar.top(), width, bar.height())});
        x += width;
    }
    double right = bar.right() - margin;
    for (const auto& item : state.rightItems) {
        double width = titleWidth(*item);
        // Fills from the right edge inwards, so the first right item is the outermost. In the 375
        // wide bar, items 50 and 40 wide start at 317 and 277.
        right -= width;
        m_items.push_back({item, QRectF(right, bar.top(), width, bar.height())});
    }
}

void NavigationBar::paint(QPainter& painter) const
{
    QRectF bar = frame();
    ToolbarPainter::paintBar(painter, bar, kit::BarStyle::standard, Hairline::bottom);
    painter.save();
    painter.setFont(toQFont(kit::Font::boldSystemFont(17)));
    painter.setPen(Qt::black);
    painter.drawText(bar, Qt::AlignCenter, QString::fromStdString(m_state.title));
    painter.restore();
    for (const Item& item : m_items) {
        if (item.item) {
            ToolbarPainter::paintItem(painter, *item.item, item.frame, std::nullopt);
            continue;
        }
        painter.save();
        painter.setFont(toQFont(kit::Font::systemFont(17)));
        painter.setPen(toQColor(kit::Color::systemBlue()));
        // The title is present here, since the constructor adds a null item only when it is.
        painter.drawText(item.frame, Qt::AlignCenter, QString::fromStdString(backText(*m_state.backButtonTitle)));
        painter.restore();
    }
}

std::optional<NavigationBar::Item> NavigationBar::itemAt(QPointF point) const
{
    for (const Item& item : m_items) {
        // Spaces take up room but can't be hit; the null check comes first because the back button
        // has no item to ask.
        if (item.frame.contains(point) && (!item.item || !item.item->isSpace()))
            return item;
    }
    return std::nullopt;
}

}
