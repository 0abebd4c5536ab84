/*
 * Builds a row's view tree, positions its parts and composes the text a screen reader speaks for
 * it. The constructor, the first imageView() call and each bounds change all go through
 * layoutContent(), which recomputes every frame from the current bounds. State setters request a
 * redraw only when the value really changes, and leave the layout alone.
 */
#include "kit/TableViewCell.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double margin = 15;

}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 375, 44))
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(std::make_shared<View>(Rect(0, 0, 375, 44)))
    , m_textLabel(std::make_shared<Label>())
{
    addSubview(m_contentView);
    m_contentView->addSubview(m_textLabel);
    // layoutContent() uses the detail label unchecked for the subtitle style, so it must exist
    // before the first layout.
    if (style != TableViewCellStyle::standard) {
        m_detailTextLabel = std::make_shared<Label>();
        if (style == TableViewCellStyle::subtitle)
            m_detailTextLabel->setFont(Font::systemFont(12));
        else if (style == TableViewCellStyle::value1)
            m_detailTextLabel->setTextColor(Color::gray());
        m_contentView->addSubview(m_detailTextLabel);
    }
    layoutContent();
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        m_contentView->addSubview(m_imageView);
        // The new picture takes a square at the left, so the labels have to move right.
        layoutContent();
    }
    return m_imageView.get();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    setNeedsDisplay();
}

// The state changes at once, whichever Animated value is passed.
void TableViewCell::setSelected(bool selected, Animated)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, Animated)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::boundsDidChange() { layoutContent(); }

void TableViewCell::layoutContent()
{
    Rect box = bounds();
    m_contentView->setFrame(Rect(0, 0, box.width(), box.height()));
    double x = margin;
    if (m_imageView) {
        double side = box.height();
        m_imageView->setFrame(Rect(0, 0, side, side));
        x = side + margin;
    }
    // With a picture in a 375 by 44 cell, x is 44 + 15 = 59 and width is 375 - 59 - 15 = 301. The
    // clamp keeps narrow cells from giving negative widths.
    double width = std::max(0.0, box.width() - x - margin);
    if (m_style == TableViewCellStyle::subtitle) {
        m_textLabel->setFrame(Rect(x, 4, width, box.height() / 2 - 4));
        m_detailTextLabel->setFrame(Rect(x, box.height() / 2, width, box.height() / 2 - 4));
    } else if (m_detailTextLabel) {
        m_textLabel->setFrame(Rect(x, 0, width / 2, box.height()));
        m_detailTextLabel->setFrame(Rect(x + width / 2, 0, width / 2, box.height()));
    } else {
        m_textLabel->setFrame(Rect(x, 0, width, box.height()));
    }
}

namespace {

// Walks depth first in subview order. A hidden view drops its whole subtree, and an accessibility
// element speaks for its own, so neither is descended into.
void collectLabels(const View& view, std::string& said)
{
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden())
            continue;
        if (!subview->isAccessibilityElement()) {
            collectLabels(*subview, said);
            continue;
        }
        std::string label = subview->accessibilityLabel();
        if (label.empty())
            continue;
        // Labels "A", "" and "B" give "A, B".
        if (!said.empty())
            said += ", ";
        said += label;
    }
}

}

std::string TableViewCell::defaultAccessibilityLabel() const
{
    std::string said;
    collectLabels(*this, said);
    return said;
}

}
