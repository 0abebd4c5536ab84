#pragma once

// TableView: a scrolling list of rows in sections, drawn with reusable cells.
//
//   table->registerCell("resultCell", [](const std::string& id) {
//       return std::make_shared<ResultTableViewCell>(id);
//   });
//   table->setDataSource(this);    // both held weakly: the screen outlives its table
//   table->setDelegate(this);
//
//   TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath path) override {
//       auto cell = table.dequeueReusableCell("resultCell", path);
//       ...
//   }
//
// Layout. Rows are stacked top to bottom: the table header view, then per section its
// header (sectionHeaderHeight high when the data source gives a non-empty title) and its
// rows (the delegate's heightForRow, else rowHeight, 44), then the table footer view. The
// bounds' origin is the content offset, as on the platform: cells, headers and the
// header/footer views have frames in content coordinates.
//
// Cells. The table asks the data source for cells only for the rows in view, and adds
// them as subviews. A cell that scrolls out of view (or is replaced by a reload) leaves the
// view tree and, when it has a reuse identifier, waits in the pool for
// dequeueReusableCell(), which runs its prepareForReuse(). So the number of cells stays
// bounded by the rows that fit on screen, however many rows there are.
//
// The table reads its data source lazily: after setDataSource() it loads on first need
// (a query, a layout, a person's input). reloadData() clears the selection at once and
// marks everything stale: the next question to the table (numberOfRows, rectForRow ...)
// reads the counts again, and the next layout makes the cells in view again: cellForRow(),
// visibleCells(), layoutIfNeeded() (the renderer calls it before drawing), or at the latest
// the main run loop, right after the work already queued there. So a screen that reloads once per arriving record
// pays for one layout per turn, not one per record, and shows the same rows.
//
// A person's input (user driver, shell):
//   - tapRow(path): scrolls the row into view if needed, asks the delegate's willSelectRow,
//     selects the row it answers (none: the tap ends there), runs the row-tap
//     actions (the interface description's transitions; they run first, so that a
//     destination's `prepare` sees the selected row), then the delegate's didSelectRow;
//   - swipeActions(path): reveals the row's actions (the delegate's editActionsForRow) and
//     returns them; tapSwipeAction(i) runs the i-th one for that row and hides them;
//   - pullToRefresh(): pulls the table down, which fires its refresh control;
//   - scrollTo(offset) / scrollToRow(path): scrolling.
// The program's selectRow()/deselectRow() and setContentOffset() call no delegate.

#include "kit/Animated.h"
#include "kit/IndexPath.h"
#include "kit/RefreshControl.h"
#include "kit/TableViewCell.h"
#include "kit/TableViewRowAction.h"
#include "kit/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView& table, int section) = 0;
    virtual TableViewCellPtr cellForRow(TableView& table, IndexPath indexPath) = 0;
    // None (or the empty text) gives the section no header.
    virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) { return std::nullopt; }
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // Asked before a tap selects a row: the row to select instead, or none to leave the
    // tap without effect (a row that opens nothing). By default, the tapped row.
    virtual std::optional<IndexPath> willSelectRow(TableView&, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    // None means the table's rowHeight.
    virtual std::optional<double> heightForRow(TableView&, IndexPath) { return std::nullopt; }
    virtual void willDisplay(TableView&, TableViewCell&, IndexPath) {}
    virtual void didEndDisplaying(TableView&, TableViewCell&, IndexPath) {}
    // The actions a swipe on the row reveals; none means the row cannot be swiped.
    virtual std::vector<TableViewRowActionPtr> editActionsForRow(TableView&, IndexPath) { return {}; }
};

enum class TableViewStyle { plain, grouped };

class TableView : public View {
public:
    using CellFactory = std::function<TableViewCellPtr(const std::string& reuseIdentifier)>;
    using RowTapAction = std::function<void(TableView&, IndexPath)>;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);

    // Cells.
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    // A pooled cell for `reuseIdentifier` (prepared for reuse) or a new one from its
    // factory; null when the identifier was never registered.
    TableViewCellPtr dequeueReusableCell(const std::string& reuseIdentifier);
    TableViewCellPtr dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);
    std::size_t reusePoolSize() const;

    // Data.
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths, Animated animated = Animated::no);
    // The data source has already dropped these rows; the table lays itself out again and
    // keeps the selection on the same row when it survives.
    void deleteRows(const std::vector<IndexPath>& indexPaths, Animated animated = Animated::no);
    void insertRows(const std::vector<IndexPath>& indexPaths, Animated animated = Animated::no);
    int numberOfSections();
    int numberOfRows(int section);
    std::optional<std::string> headerTitle(int section);

    // Geometry, in content coordinates.
    Rect rectForRow(IndexPath indexPath);
    Rect rectForHeader(int section);
    Size contentSize();
    Point contentOffset() const { return bounds().origin; }
    // Clamped to the content: from 0 to the content height less the view's height.
    void setContentOffset(Point offset, Animated animated = Animated::no);
    void layoutIfNeeded();

    // What is on screen, in row order. cellForRow is null for a row not in view.
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<TableViewCellPtr> visibleCells();
    TableViewCellPtr cellForRow(IndexPath indexPath);

    // Selection.
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(std::optional<IndexPath> indexPath, Animated animated = Animated::no);
    void deselectRow(IndexPath indexPath, Animated animated = Animated::no);
    void addRowTapAction(RowTapAction action);

    // Header and footer views (full width, their own height).
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    // A view behind the rows and headers, as large as the table's visible area, whatever
    // the rows (a list's line for no rows, or for a load that failed); none by default.
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);

    const std::shared_ptr<RefreshControl>& refreshControl() const { return m_refreshControl; }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    // A person's input; see the file comment. Each returns whether it took effect.
    bool tapRow(IndexPath indexPath);
    std::vector<TableViewRowActionPtr> swipeActions(IndexPath indexPath);
    std::optional<IndexPath> swipedRow() const { return m_swipedRow; }
    bool tapSwipeAction(std::size_t index);
    bool pullToRefresh();
    bool scrollTo(Point offset);
    bool scrollToRow(IndexPath indexPath);

protected:
    void boundsDidChange() override;

private:
    struct SectionLayout {
        double headerY = 0;
        double headerHeight = 0;
        std::optional<std::string> title;
        // rowY[i] is the top of row i; rowY[rows] the bottom of the last row.
        std::vector<double> rowY;
        int rows() const { return int(rowY.size()) - 1; }
    };

    bool isValid(IndexPath indexPath);
    void loadIfNeeded();
    void rebuildLayout();
    void placeHeaderAndFooter();
    void layoutCells();
    void scheduleLayout();
    void discardCell(IndexPath indexPath, const TableViewCellPtr& cell);
    void discardAllCells();
    void showCell(IndexPath indexPath);
    void selectAfterTap(IndexPath indexPath);
    std::vector<IndexPath> rowsIn(double top, double bottom) const;
    void fitRowToText(IndexPath path, TableViewCell& cell);

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_sectionHeaderHeight;
    std::map<std::string, CellFactory> m_factories;
    std::map<std::string, std::vector<TableViewCellPtr>> m_pool;
    std::map<IndexPath, TableViewCellPtr> m_visible;
    std::vector<SectionLayout> m_sections;
    double m_contentHeight = 0;
    bool m_needsReload = true;
    bool m_inLayout = false;
    // reloadData() happened and the cells in view show the old data until the next layout.
    bool m_cellsStale = false;
    bool m_layoutScheduled = false;
    std::optional<IndexPath> m_selected;
    std::vector<RowTapAction> m_rowTapActions;
    std::optional<IndexPath> m_swipedRow;
    std::vector<TableViewRowActionPtr> m_swipedActions;
    // Rows grown to hold their texts at a large text size (fitRowToText).
    std::map<IndexPath, double> m_fittedHeights;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<RefreshControl> m_refreshControl;
};

}
