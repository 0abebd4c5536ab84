/*
 * Turns a data source's counts and heights into stacked y positions, and keeps cells only for the
 * rows that cross the bounds. Two flags drive the work: m_needsReload for the geometry, which a
 * query such as rectForRow rebuilds through loadIfNeeded, and m_cellsStale for the cells, which
 * only layoutIfNeeded or a posted layout replaces. Layout runs in that order: geometry, stale
 * cells out to the pool, then layoutCells fills the gaps. m_inLayout is set while the data source
 * and delegate are being asked, so calls they make back into the table do not start a nested
 * layout.
 */
#include "kit/TableView.h"

#include "kit/DeviceSettings.h"
#include "kit/RunLoop.h"
#include "kit/TextSizeAdjustment.h"

#include <algorithm>

namespace kit {

namespace {

// Puts `view` in `slot` and in the tree under `parent`, in place of the slot's old view.
template<typename Accessory>
void replaceSubviewOf(View& parent, std::shared_ptr<Accessory>& slot, std::shared_ptr<Accessory> view)
{
    // The old view leaves the tree before the slot is overwritten, since the slot may be the last
    // pointer to it. A null `view` just empties the slot.
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        parent.addSubview(slot);
}

}

TableView::TableView(Rect frame, TableViewStyle style)
    : View(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::grouped ? 38 : 28)
{
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Nothing is read from the data source here; the next query or layout does that, so a data
    // source still being set up is not called early.
    m_needsReload = true;
    setNeedsDisplay();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    m_needsReload = true;
    setNeedsDisplay();
}

void TableView::setRowHeight(double height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    m_needsReload = true;
    setNeedsDisplay();
}

void TableView::setSectionHeaderHeight(double height)
{
    if (height == m_sectionHeaderHeight)
        return;
    m_sectionHeaderHeight = height;
    m_needsReload = true;
    setNeedsDisplay();
}

// Registering an identifier again replaces its factory. Registration also decides pooling:
// discardCell keeps a cell only when its identifier has an entry here.
void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    m_factories[reuseIdentifier] = std::move(factory);
}

TableViewCellPtr TableView::dequeueReusableCell(const std::string& reuseIdentifier)
{
    if (auto pooled = m_pool.find(reuseIdentifier); pooled != m_pool.end() && !pooled->second.empty()) {
        // The pool gives up the cell discarded last. Only pooled cells run prepareForReuse; one
        // fresh from the factory has no old row to forget.
        TableViewCellPtr cell = std::move(pooled->second.back());
        pooled->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = m_factories.find(reuseIdentifier);
    if (factory == m_factories.end() || !factory->second)
        return nullptr;
    TableViewCellPtr cell = factory->second(reuseIdentifier);
    // A new cell is laid out for the standard text size; its texts grow with the person's.
    if (cell)
        adjustViewForTextSize(cell->contentView(), DeviceSettings::textScale());
    return cell;
}

TableViewCellPtr TableView::dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath)
{
    TableViewCellPtr cell = dequeueReusableCell(reuseIdentifier);
    // The empty check keeps this from starting a load while no geometry exists. A cell left
    // unplaced here still gets its frame in showCell.
    if (cell && !m_sections.empty() && isValid(indexPath))
        cell->setFrame(rectForRow(indexPath));
    return cell;
}

std::size_t TableView::reusePoolSize() const
{
    std::size_t size = 0;
    for (const auto& [identifier, cells] : m_pool)
        size += cells.size();
    return size;
}

void TableView::reloadData()
{
    m_needsReload = true;
    // Fitted heights, the selection and the swiped row are all keyed by index path, and after a
    // reload the same path may mean another row.
    m_fittedHeights.clear();
    m_selected.reset();
    m_swipedRow.reset();
    m_swipedActions.clear();
    // Kept apart from m_needsReload because a mere count query clears that flag; this one stays
    // set until a layout has really replaced the cells.
    m_cellsStale = true;
    scheduleLayout();
    setNeedsDisplay();
}

void TableView::scheduleLayout()
{
    // One pending layout for any number of reloads; a table nobody shares (one on the
    // stack) has no weak reference to give and is laid out when next asked.
    if (m_layoutScheduled)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired())
        return;
    m_layoutScheduled = true;
    // The task holds a weak reference, so a queued layout neither keeps a dismissed table alive
    // nor touches a destroyed one.
    RunLoop::main().post([weak] {
        if (auto view = weak.lock()) {
            auto& table = static_cast<TableView&>(*view);
            // Cleared before the layout runs, so that a reload or a grown row during that layout
            // can post another one.
            table.m_layoutScheduled = false;
            // A direct layoutIfNeeded may have replaced the cells already, and then there is
            // nothing left to do.
            if (table.m_cellsStale)
                table.layoutIfNeeded();
        }
    });
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, Animated)
{
    if (m_cellsStale)
        return layoutIfNeeded();   // every cell is made again anyway
    loadIfNeeded();
    for (IndexPath path : indexPaths) {
        auto found = m_visible.find(path);
        if (found == m_visible.end())
            continue;
        TableViewCellPtr old = found->second;
        // Taking the row out of m_visible is what makes layoutCells ask the data source for it
        // again. The copy in `old` keeps the cell alive until discardCell has pooled or dropped
        // it.
        m_visible.erase(found);
        discardCell(path, old);
    }
    layoutCells();
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, Animated)
{
    std::optional<IndexPath> selected = m_selected;
    if (selected) {
        // Paths use the numbering from before the deletion, so each is compared with the unshifted
        // selection. With row 5 selected, deleting rows 1 and 3 of its section gives a shift of 2
        // and selects row 3; deleting row 5 itself ends the selection.
        int shift = 0;
        for (IndexPath path : indexPaths) {
            if (path == *selected)
                selected.reset();
            else if (path.section == selected->section && path.row < selected->row)
                ++shift;
            if (!selected)
                break;
        }
        if (selected)
            selected->row -= shift;
    }
    // reloadData clears the selection, so it is put back afterwards, and isValid checks it against
    // the new counts.
    reloadData();
    if (selected && isValid(*selected))
        selectRow(selected);
}

void TableView::insertRows(const std::vector<IndexPath>&, Animated)
{
    std::optional<IndexPath> selected = m_selected;
    reloadData();
    if (selected && isValid(*selected))
        selectRow(selected);
}

int TableView::numberOfSections()
{
    loadIfNeeded();
    return int(m_sections.size());
}

int TableView::numberOfRows(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return m_sections[std::size_t(section)].rows();
}

std::optional<std::string> TableView::headerTitle(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= int(m_sections.size()))
        return std::nullopt;
    return m_sections[std::size_t(section)].title;
}

bool TableView::isValid(IndexPath indexPath)
{
    // Goes through numberOfRows, so a pending reload happens first, and a section out of range
    // counts as having no rows.
    return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

Rect TableView::rectForRow(IndexPath indexPath)
{
    if (!isValid(indexPath))
        return {};
    const SectionLayout& section = m_sections[std::size_t(indexPath.section)];
    double top = section.rowY[std::size_t(indexPath.row)];
    // rowY holds one entry more than there are rows, so row + 1 is in range for the last row too.
    double bottom = section.rowY[std::size_t(indexPath.row) + 1];
    return Rect(0, top, bounds().width(), bottom - top);
}

Rect TableView::rectForHeader(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const SectionLayout& layout = m_sections[std::size_t(section)];
    return Rect(0, layout.headerY, bounds().width(), layout.headerHeight);
}

Size TableView::contentSize()
{
    loadIfNeeded();
    return {bounds().width(), m_contentHeight};
}

void TableView::setContentOffset(Point offset, Animated)
{
    loadIfNeeded();
    // With 1000 points of content in a 600 point view the largest offset is 400, so asking for 450
    // gives 400. Content shorter than the view gives 0 and stays at the top.
    double maxY = std::max(0.0, m_contentHeight - bounds().height());
    offset.y = std::clamp(offset.y, 0.0, maxY);
    offset.x = 0;
    setBounds(Rect(offset, bounds().size));
}

void TableView::layoutIfNeeded()
{
    loadIfNeeded();
    if (m_cellsStale && !m_inLayout) {
        // Cleared before the cells go, so a reloadData() made from didEndDisplaying marks the
        // table stale again instead of being lost.
        m_cellsStale = false;
        discardAllCells();
    }
    layoutCells();
}

void TableView::loadIfNeeded()
{
    if (!m_needsReload || m_inLayout)
        return;
    // Cleared before the rebuild for the same reason: a reload asked for by the data source
    // meanwhile stays pending. The footer's place depends on the new content height, so placing
    // comes last.
    m_needsReload = false;
    rebuildLayout();
    placeHeaderAndFooter();
}

void TableView::rebuildLayout()
{
    // The data source runs inside; it must not see a half-built layout.
    m_inLayout = true;
    m_sections.clear();
    // `y` is the running bottom edge. A 100 point header view, a 28 point section header and two
    // 44 point rows, at text scale 1, give headerY 100, rowY {128, 172, 216} and a content height
    // of 216 plus the footer view.
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    for (int section = 0; section < sections; ++section) {
        SectionLayout layout;
        layout.title = m_dataSource->titleForHeader(*this, section);
        bool hasHeader = layout.title && !layout.title->empty();
        layout.headerY = y;
        layout.headerHeight = hasHeader ? m_sectionHeaderHeight * DeviceSettings::textScale() : 0;
        y += layout.headerHeight;
        int rows = std::max(0, m_dataSource->numberOfRows(*this, section));
        layout.rowY.reserve(std::size_t(rows) + 1);
        // The top of the first row is stored even when there are no rows, so rows() gives 0 for an
        // empty section.
        layout.rowY.push_back(y);
        for (int row = 0; row < rows; ++row) {
            std::optional<double> height = m_delegate ? m_delegate->heightForRow(*this, {section, row}) : std::nullopt;
            // A height from the delegate is taken as it is; only the table's own rowHeight grows
            // with the text scale. A fitted height can raise either but never lower it.
            double shown = height.value_or(m_rowHeight * DeviceSettings::textScale());
            if (auto fitted = m_fittedHeights.find({section, row}); fitted != m_fittedHeights.end())
                shown = std::max(shown, fitted->second);
            // A negative height counts as 0, which keeps rowY from ever decreasing, as the binary
            // search in rowsIn needs.
            y += std::max(0.0, shown);
            layout.rowY.push_back(y);
        }
        m_sections.push_back(std::move(layout));
    }
    m_contentHeight = y + (m_tableFooterView ? m_tableFooterView->frame().height() : 0);
    m_inLayout = false;
}

void TableView::placeHeaderAndFooter()
{
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(Rect(0, 0, bounds().width(), m_tableHeaderView->frame().height()));
    if (m_tableFooterView) {
        double height = m_tableFooterView->frame().height();
        // The footer ends where the content ends: with a content height of 500 and a 60 point
        // footer it starts at 440.
        m_tableFooterView->setFrame(Rect(0, m_contentHeight - height, bounds().width(), height));
    }
}

// Paths come out by section, then by row, the sorted order that the binary search in layoutCells
// relies on.
std::vector<IndexPath> TableView::rowsIn(double top, double bottom) const
{
    std::vector<IndexPath> paths;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const auto& rowY = m_sections[s].rowY;
        if (rowY.size() < 2 || rowY.back() <= top || rowY.front() >= bottom)
            continue;
        // The first row whose bottom lies below the top edge, up to the first whose top
        // reaches the bottom edge.
        auto first = std::upper_bound(rowY.begin() + 1, rowY.end(), top);
        // With rowY {0, 44, 88, 132}, top 50 and bottom 100, the search lands on 88, the bottom of
        // row 1; row 2 starts at 88 and is taken too. A row that only touches an edge is left out.
        for (auto it = first; it != rowY.end() && *(it - 1) < bottom; ++it) {
            if (*it > *(it - 1))   // a row of height 0 is never in view
                paths.push_back({int(s), int(it - rowY.begin()) - 1});
        }
    }
    return paths;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    loadIfNeeded();
    return rowsIn(bounds().y(), bounds().maxY());
}

void TableView::layoutCells()
{
    if (m_inLayout || bounds().isEmpty())
        return;
    m_inLayout = true;
    std::vector<IndexPath> wanted = rowsIn(bounds().y(), bounds().maxY());
    // Rows out of view are discarded before new ones are shown, so their cells are already in the
    // pool when the data source dequeues.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        // This copies the entry, because erasing it destroys the path and pointer that discardCell
        // still needs.
        auto [path, cell] = *it;
        it = m_visible.erase(it);
        discardCell(path, cell);
    }
    for (IndexPath path : wanted) {
        // Cells that stay get their frame again, as a rebuild may have moved or resized their
        // rows.
        if (auto found = m_visible.find(path); found != m_visible.end())
            found->second->setFrame(rectForRow(path));
        else
            showCell(path);
    }
    m_inLayout = false;
}

void TableView::showCell(IndexPath path)
{
    if (!m_dataSource)
        return;
    TableViewCellPtr cell = m_dataSource->cellForRow(*this, path);
    if (!cell)
        return;
    // The frame must be set before fitRowToText, which compares the needed height with it. The
    // delegate's willDisplay sees the cell framed and selected but not yet in the tree.
    cell->setFrame(rectForRow(path));
    cell->setSelected(m_selected == path);
    fitRowToText(path, *cell);
    if (m_delegate)
        m_delegate->willDisplay(*this, *cell, path);
    addSubview(cell);
    m_visible[path] = std::move(cell);
}

void TableView::discardCell(IndexPath path, const TableViewCellPtr& cell)
{
    cell->removeFromSuperview();
    if (m_delegate)
        m_delegate->didEndDisplaying(*this, *cell, path);
    // A cell without an identifier, or with one that has no factory, is not pooled and goes away
    // with its last owner.
    if (!cell->reuseIdentifier().empty() && m_factories.contains(cell->reuseIdentifier()))
        m_pool[cell->reuseIdentifier()].push_back(cell);
}

void TableView::discardAllCells()
{
    // The map is emptied before the delegate hears of any cell, so calls it makes into the table
    // cannot disturb this loop. clear() is there because a moved-from map has no guaranteed
    // content.
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (auto& [path, cell] : visible)
        discardCell(path, cell);
}

std::vector<TableViewCellPtr> TableView::visibleCells()
{
    layoutIfNeeded();
    std::vector<TableViewCellPtr> cells;
    for (auto& [path, cell] : m_visible)
        cells.push_back(cell);
    return cells;
}

TableViewCellPtr TableView::cellForRow(IndexPath indexPath)
{
    layoutIfNeeded();
    auto found = m_visible.find(indexPath);
    return found == m_visible.end() ? nullptr : found->second;
}

void TableView::selectRow(std::optional<IndexPath> indexPath, Animated)
{
    // An invalid path leaves the current selection alone; only an empty optional clears it.
    if (indexPath && !isValid(*indexPath))
        return;
    if (m_selected)
        if (auto cell = m_visible.find(*m_selected); cell != m_visible.end())
            cell->second->setSelected(false);
    m_selected = indexPath;
    if (m_selected)
        if (auto cell = m_visible.find(*m_selected); cell != m_visible.end())
            cell->second->setSelected(true);
    setNeedsDisplay();
}

void TableView::deselectRow(IndexPath indexPath, Animated animated)
{
    if (m_selected == indexPath)
        selectRow(std::nullopt, animated);
}

void TableView::addRowTapAction(RowTapAction action) { m_rowTapActions.push_back(std::move(action)); }

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    replaceSubviewOf(*this, m_tableHeaderView, std::move(view));
    // The header view's height shifts each row below it, so the whole geometry is rebuilt.
    m_needsReload = true;
    setNeedsDisplay();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    replaceSubviewOf(*this, m_tableFooterView, std::move(view));
    m_needsReload = true;
    setNeedsDisplay();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (!m_backgroundView)
        return;
    m_backgroundView->setFrame(bounds());
    // Index 0 puts it behind the other subviews, which replaceSubviewOf, adding at the end, would
    // not do.
    insertSubview(m_backgroundView, 0);
}

void TableView::setRefreshControl(std::shared_ptr<RefreshControl> control)
{
    if (control)
        control->setFrame(Rect(0, -RefreshControl::height, bounds().width(), RefreshControl::height));
    replaceSubviewOf(*this, m_refreshControl, std::move(control));
}

bool TableView::tapRow(IndexPath indexPath)
{
    if (!acceptsTouches() || !isValid(indexPath))
        return false;
    if (m_swipedRow) {
        // A tap while row actions show only hides them, as on the platform.
        m_swipedRow.reset();
        m_swipedActions.clear();
        setNeedsDisplay();
        return false;
    }
    scrollToRow(indexPath);
    std::optional<IndexPath> selected = m_delegate ? m_delegate->willSelectRow(*this, indexPath) : indexPath;
    // The answer may be another row, or one that no longer exists if the delegate changed the
    // data, so it is checked again. The tap still returns true when nothing gets selected.
    if (selected && isValid(*selected))
        selectAfterTap(*selected);
    return true;
}

void TableView::selectAfterTap(IndexPath indexPath)
{
    std::optional<IndexPath> previous = m_selected;
    selectRow(indexPath);
    // Tapping the row already selected sends no didDeselectRow, but the actions and didSelectRow
    // run again.
    if (previous && previous != indexPath && m_delegate)
        m_delegate->didDeselectRow(*this, *previous);
    // The row-tap actions and the delegate may replace the screen: run copies.
    auto actions = m_rowTapActions;
    for (auto& action : actions)
        action(*this, indexPath);
    if (m_delegate)
        m_delegate->didSelectRow(*this, indexPath);
}

std::vector<TableViewRowActionPtr> TableView::swipeActions(IndexPath indexPath)
{
    if (!acceptsTouches() || !isValid(indexPath) || !m_delegate)
        return {};
    scrollToRow(indexPath);
    std::vector<TableViewRowActionPtr> actions = m_delegate->editActionsForRow(*this, indexPath);
    // Nulls are dropped before storing, so tapSwipeAction can call any stored action, and its
    // index matches the returned list.
    std::erase(actions, nullptr);
    // A row without actions also hides those revealed on another row.
    if (actions.empty()) {
        m_swipedRow.reset();
        m_swipedActions.clear();
        return {};
    }
    m_swipedRow = indexPath;
    m_swipedActions = actions;
    setNeedsDisplay();
    return actions;
}

bool TableView::tapSwipeAction(std::size_t index)
{
    if (!m_swipedRow || index >= m_swipedActions.size() || !acceptsTouches())
        return false;
    IndexPath path = *m_swipedRow;
    // The action is copied and the swipe state cleared before perform(), which may reload the
    // table or reveal another row's actions.
    TableViewRowActionPtr action = m_swipedActions[index];
    m_swipedRow.reset();
    m_swipedActions.clear();
    setNeedsDisplay();
    action->perform(path);
    return true;
}

bool TableView::pullToRefresh()
{
    if (!acceptsTouches() || !m_refreshControl)
        return false;
    scrollTo({0, 0});
    return m_refreshControl->pullByPerson();
}

bool TableView::scrollTo(Point offset)
{
    if (!acceptsTouches())
        return false;
    setContentOffset(offset, Animated::yes);
    return true;
}

bool TableView::scrollToRow(IndexPath indexPath)
{
    if (!isValid(indexPath))
        return false;
    Rect row = rectForRow(indexPath);
    double top = bounds().y();
    // Scrolls the least needed: a row above the view goes to its top edge, one below to its bottom
    // edge. In a 600 point view at offset 0, a row from 616 to 660 gives offset 60; a row wholly
    // in view moves nothing.
    if (row.y() < top)
        setContentOffset({0, row.y()});
    else if (row.maxY() > top + bounds().height())
        setContentOffset({0, row.maxY() - bounds().height()});
    return true;
}

void TableView::boundsDidChange()
{
    // The bounds' origin moves with scrolling, so the background view has to take the new bounds
    // to stay put on screen.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_refreshControl)
        m_refreshControl->setFrame(Rect(0, -RefreshControl::height, bounds().width(), RefreshControl::height));
    // Read before layoutIfNeeded, which clears the flag.
    bool reloading = m_needsReload;
    layoutIfNeeded();
    if (!reloading)
        placeHeaderAndFooter();   // a reload has placed them already
}

// With a text size past the standard, a row whose texts no longer fit its height (a long
// title that wraps) grows to hold them, as the platform's self-sizing rows do; the rows
// after it move down at the next layout.
void TableView::fitRowToText(IndexPath path, TableViewCell& cell)
{
    if (DeviceSettings::textScale() <= 1)
        return;
    View& content = cell.contentView();
    // `top` starts at the content's full height so that any visible subview starting higher lowers
    // it, and `bottom` at 0 so that any can raise it.
    double top = content.frame().height(), bottom = 0;
    fitViewToText(content);
    for (const auto& subview : content.subviews()) {
        if (subview->isHidden())
            continue;
        top = std::min(top, subview->frame().y());
        bottom = std::max(bottom, subview->frame().maxY());
    }
    // As much room under the lowest view as above the highest.
    double needed = bottom + std::max(0.0, top);
    // Half a point of slack keeps tiny differences from causing another layout.
    if (needed <= cell.frame().height() + 0.5)
        return;
    // In a 66 point row, a text from 12 to 60 needs 60 + 12 = 72, so 72 is stored and the next
    // rebuildLayout uses it. Once the row is 72 high the same text passes the check above, which
    // ends the cycle.
    m_fittedHeights[path] = needed;
    m_needsReload = true;
    m_cellsStale = true;
    // This runs inside layoutCells, where a nested layout is blocked, so the new height has to
    // wait for a later one.
    scheduleLayout();
}

}
