/*
 * Keeps a row of items and works out where each one lands. itemFrames goes over the items twice
 * with the same itemWidth: first to add up the space taken, then to place the frames, with
 * flexible spaces sharing what is left.
 */
#include "kit/Toolbar.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double edgeMargin = 16;
constexpr double itemGap = 8;

}

Toolbar::Toolbar(Rect frame) : View(frame) {}

void Toolbar::setBarStyle(BarStyle style)
{
    if (style == m_barStyle)
        return;
    m_barStyle = style;
    setNeedsDisplay();
}

void Toolbar::setTintColor(std::optional<Color> color)
{
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    setNeedsDisplay();
}

void Toolbar::setItems(std::vector<BarButtonItemPtr> items, Animated animated)
{
    // Nulls are dropped here because the lookup and layout code dereference each item unchecked.
    std::erase(items, nullptr);
    m_items = std::move(items);
    m_lastItemsAnimation = animated;
    setNeedsDisplay();
}

BarButtonItemPtr Toolbar::itemWithTitle(const std::string& title) const
{
    // An item without a title matches nothing, not even an empty string.
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->title() == title; });
    return it == m_items.end() ? nullptr : *it;
}

double Toolbar::itemWidth(const BarButtonItem& item, const TitleMeasure& measure)
{
    // Counted as nothing in the sum; itemFrames puts in the real width when placing.
    if (item.systemItem() == BarButtonSystemItem::flexibleSpace)
        return 0;
    // A fixed space returns its width even when that is zero, so it never gets title padding.
    if (item.systemItem() == BarButtonSystemItem::fixedSpace || item.width() > 0)
        return item.width();
    std::string_view title = item.title() ? std::string_view(*item.title()) : std::string_view();
    double text = measure ? measure(title, item.font()) : item.font().measure(title).width;
    return text + 2 * titlePadding;
}

std::vector<Rect> Toolbar::itemFrames(const TitleMeasure& measure) const
{
    double used = 2 * edgeMargin;
    std::size_t flexible = 0;
    for (const auto& item : m_items) {
        used += itemWidth(*item, measure);
        if (item->systemItem() == BarButtonSystemItem::flexibleSpace)
            ++flexible;
    }
    if (m_items.size() > 1)
        used += itemGap * double(m_items.size() - 1);
    // In a bar 375 wide with items of 60, flexible and 50, used is 32 + 110 + 16 = 158 and spare
    // 217, giving x positions 16, 84 and 309 and a right edge at 359. When the items need more
    // than the bar, spare is 0 and the last ones run past the margin.
    double spare = std::max(0.0, bounds().width() - used);
    double flexibleWidth = flexible ? spare / double(flexible) : 0;

    std::vector<Rect> frames;
    double x = edgeMargin;
    for (const auto& item : m_items) {
        double width = itemWidth(*item, measure);
        if (item->systemItem() == BarButtonSystemItem::flexibleSpace)
            width = flexibleWidth;
        frames.emplace_back(x, 0, width, bounds().height());
        x += width + itemGap;
    }
    return frames;
}

Size Toolbar::sizeThatFits(Size) const { return {phoneWidth, barHeight}; }

}
