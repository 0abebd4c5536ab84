/*
 * Shows columns of rows from a data source and keeps the selected row of each. Row counts are
 * cached on first use by loadIfNeeded(), which the queries reach through numberOfRows() or
 * numberOfComponents(), so a changed source needs reloadAllComponents() to be noticed. Selection
 * by code goes through selectRow() and does not tell the delegate, while settleOnRow() does.
 */
#include "kit/PickerView.h"

#include <algorithm>

namespace kit {

PickerView::PickerView(Rect frame) : View(frame) {}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_loaded = false;
    setNeedsDisplay();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    setNeedsDisplay();
}

void PickerView::loadIfNeeded() const
{
    if (m_loaded)
        return;
    // Set before the data source is asked, so a source that queries the picker meanwhile does not
    // start a second load.
    m_loaded = true;
    int components = m_dataSource ? std::max(0, m_dataSource->numberOfComponents(const_cast<PickerView&>(*this))) : 0;
    m_rowCounts.assign(std::size_t(components), 0);
    // Unlike the counts, earlier selections survive a reload; new components start at row 0.
    m_selected.resize(std::size_t(components), 0);
    for (int component = 0; component < components; ++component) {
        int rows = std::max(0, m_dataSource->numberOfRows(const_cast<PickerView&>(*this), component));
        m_rowCounts[std::size_t(component)] = rows;
        int& selected = m_selected[std::size_t(component)];
        // A selection of 4 moves to 2 when only 3 rows remain. Zero rows are handled apart because
        // clamp needs an upper bound not below the lower one.
        selected = rows == 0 ? 0 : std::clamp(selected, 0, rows - 1);
    }
}

int PickerView::numberOfComponents() const
{
    loadIfNeeded();
    return int(m_rowCounts.size());
}

int PickerView::numberOfRows(int component) const
{
    loadIfNeeded();
    if (component < 0 || component >= int(m_rowCounts.size()))
        return 0;
    return m_rowCounts[std::size_t(component)];
}

std::optional<std::string> PickerView::title(int row, int component) const
{
    if (!m_delegate || row < 0 || row >= numberOfRows(component))
        return std::nullopt;
    return m_delegate->titleForRow(const_cast<PickerView&>(*this), row, component);
}

int PickerView::selectedRow(int component) const
{
    // Also covers a component that does not exist, which keeps the index below in range.
    if (numberOfRows(component) == 0)
        return -1;
    return m_selected[std::size_t(component)];
}

void PickerView::selectRow(int row, int component, Animated)
{
    int rows = numberOfRows(component);
    if (rows == 0)
        return;
    // Out-of-range rows go to the nearest end: row 9 of 5 selects 4.
    int clamped = std::clamp(row, 0, rows - 1);
    if (m_selected[std::size_t(component)] == clamped)
        return;
    m_selected[std::size_t(component)] = clamped;
    setNeedsDisplay();
}

void PickerView::reloadAllComponents()
{
    m_loaded = false;
    loadIfNeeded();
    setNeedsDisplay();
}

bool PickerView::settleOnRow(int row, int component)
{
    // Unlike selectRow(), a row out of range is refused, not clamped.
    if (!acceptsTouches() || row < 0 || row >= numberOfRows(component))
        return false;
    m_selected[std::size_t(component)] = row;
    setNeedsDisplay();
    // The selection is stored first, so selectedRow() already gives the new row inside this call.
    // Settling on the same row is reported too.
    if (m_delegate)
        m_delegate->didSelectRow(*this, row, component);
    return true;
}

}
