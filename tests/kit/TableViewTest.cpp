/*
 * Drives a table view from a scripted screen that is both its data source and its delegate, and
 * compares what the table shows with what the screen was asked. make() builds the pair; a test
 * then changes the screen's rows or titles, calls the table and reads counters, events and frames.
 * Layout is lazy: cells are requested when something needs them or the run loop turns, so changes
 * made before the first read need no reload. The expected numbers rest on rows of 44 points and
 * headers of 28.
 */
#include "kit/RunLoop.h"
#include "kit/TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tells a fresh cell from a recycled one: the count stays 0 until the table hands the cell out a
// second time.
class CountingCell : public kit::TableViewCell {
public:
    explicit CountingCell(const std::string& identifier) : kit::TableViewCell(kit::TableViewCellStyle::standard, identifier) {}
    void prepareForReuse() override
    {
        kit::TableViewCell::prepareForReuse();
        ++reuses;
    }
    int reuses = 0;
};

// A table screen: sections of rows, titles, row actions; counts what the table asks.
class Screen : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    explicit Screen(std::vector<int> rowsPerSection) : rows(std::move(rowsPerSection)) {}

    int numberOfSections(kit::TableView&) override { return int(rows.size()); }
    int numberOfRows(kit::TableView&, int section) override { return rows[std::size_t(section)]; }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath path) override
    {
        // Counts each request, whether the cell is new or from the pool, so it can grow far beyond
        // the number of cells created.
        ++cellRequests;
        auto cell = table.dequeueReusableCell("row", path);
        // The text is set on every request, because a reused cell may still carry that of another
        // row. Row 9 of section 0 reads "0/9".
        cell->textLabel()->setText(std::to_string(path.section) + "/" + std::to_string(path.row));
        return cell;
    }
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override
    {
        // Sections beyond the end of `titles` have no header, so a test that sets no titles gets
        // rows starting at 0.
        if (section < int(titles.size()))
            return titles[std::size_t(section)];
        return std::nullopt;
    }
    std::optional<kit::IndexPath> willSelectRow(kit::TableView&, kit::IndexPath path) override
    {
        // An empty optional equals no row, so everything is selectable by default. The section is
        // not compared.
        if (unselectableRow == path.row)
            return std::nullopt;
        return path;
    }
    void didSelectRow(kit::TableView& table, kit::IndexPath path) override
    {
        // Reads the selection without checking it, so the table must have selected the row before
        // it calls the delegate.
        events.push_back("didSelect " + std::to_string(path.row) + " selected=" + std::to_string(table.indexPathForSelectedRow()->row));
    }
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath path) override
    {
        if (path.section != 0)
            return {};
        // The handler keeps a pointer to this screen, so the screen has to outlive the action.
        auto action = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, "Not Join",
            [this](kit::TableViewRowAction& a, kit::IndexPath p) { events.push_back(a.title() + " " + std::to_string(p.row)); });
        action->setBackgroundColor(kit::Color::rgb(0.7126089, 0.09929945, 0.012609309));
        return {action};
    }

    std::vector<int> rows;
    std::vector<std::string> titles;
    std::vector<std::string> events;
    int cellRequests = 0;
    std::optional<int> unselectableRow;
};

class TableViewTest : public testing::Test {
protected:
    void make(std::vector<int> rows, double height = 440)
    {
        screen = std::make_unique<Screen>(std::move(rows));
        table = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, height));
        // Called when the pool has no cell to give for "row". Each cell made is noted, which lets
        // the tests compare cells created with cells requested.
        table->registerCell("row", [this](const std::string& identifier) {
            auto cell = std::make_shared<CountingCell>(identifier);
            created.push_back(cell);
            return cell;
        });
        table->setDataSource(screen.get());
        table->setDelegate(screen.get());
    }

    // Cells still owned by someone, whether in view or in the pool. Comparing this with
    // created.size() shows whether any were dropped.
    std::size_t aliveCells() const
    {
        return std::size_t(std::count_if(created.begin(), created.end(), [](const auto& weak) { return !weak.expired(); }));
    }

    // Declared before the table, which is given plain pointers to it, so that at the end of a test
    // the table is destroyed first.
    std::unique_ptr<Screen> screen;
    std::shared_ptr<kit::TableView> table;
    // Weak, so that the fixture does not keep cells alive itself. Entries of dead cells stay, also
    // across several calls of make(), so the size is the number ever created.
    std::vector<std::weak_ptr<CountingCell>> created;
};

TEST_F(TableViewTest, ALongTableMakesCellsOnlyForTheRowsInViewAndReusesThemWhileScrolling)
{
    make({10000});   // 440 points high: 10 rows of 44 in view
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(created.size(), 10u);

    std::size_t mostInView = 0;
    // A step of 17 is less than a row, so no row is skipped, and it often stops partway through
    // one. At offset 17 the view covers 17 to 457 and touches rows 0 to 10, which is where the
    // limit of 11 comes from.
    for (double y = 0; y <= table->contentSize().height; y += 17) {
        table->setContentOffset({0, y});
        mostInView = std::max(mostInView, table->visibleCells().size());
    }
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (kit::IndexPath{0, 9999}));
    EXPECT_LE(mostInView, 11u);
    // Creation is bounded by what fits in view plus a small margin, while the next check shows
    // that all 10000 rows were asked for.
    EXPECT_LE(created.size(), mostInView + 2);
    EXPECT_GE(screen->cellRequests, 10000);
    EXPECT_EQ(aliveCells(), created.size());   // none lost, none leaked: in view or in the pool
    EXPECT_EQ(table->visibleCells().size() + table->reusePoolSize(), created.size());
}

TEST_F(TableViewTest, TheBackgroundViewLiesBehindTheRowsAndCoversTheVisibleAreaWhereverItScrolls)
{
    make({30});
    // Puts the cells into the tree first, so the background has to be inserted before them and not
    // just appended.
    table->layoutIfNeeded();
    auto background = std::make_shared<kit::View>();
    table->setBackgroundView(background);
    EXPECT_EQ(table->subviews().front(), background) << "drawn first, behind the cells";
    EXPECT_EQ(background->frame(), kit::Rect(0, 0, 375, 440));
    table->setContentOffset({0, 200});
    table->layoutIfNeeded();
    EXPECT_EQ(background->frame(), kit::Rect(0, 200, 375, 440)) << "it stays where the table shows";
    EXPECT_EQ(table->subviews().front(), background);

    table->setBackgroundView(nullptr);
    EXPECT_EQ(background->superview(), nullptr);
}

TEST_F(TableViewTest, ACellThatScrollsOutOfViewIsPreparedForReuseWhenHandedOutAgain)
{
    make({100});
    auto first = std::static_pointer_cast<CountingCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    // Offset 880 puts rows 20 to 29 in view. The old and new rows do not overlap, so all ten cells
    // are recycled and none is added.
    table->setContentOffset({0, 44 * 20});
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    // The same cell now shows a row in view, refilled by the data source.
    EXPECT_EQ(first->reuses, 1);
    EXPECT_EQ(first->superview(), table.get());
    EXPECT_NE(first->textLabel()->text(), "0/0");
    EXPECT_EQ(created.size(), 10u);
}

TEST_F(TableViewTest, SectionsStackHeadersAndRowsAndTellTheirTitles)
{
    make({2, 0, 3});
    screen->titles = {"JOINED", "", "CREATED"};
    table->reloadData();

    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->headerTitle(0), "JOINED");
    EXPECT_EQ(table->headerTitle(2), "CREATED");
    EXPECT_EQ(table->rectForHeader(0), kit::Rect(0, 0, 375, 28));
    EXPECT_EQ(table->rectForRow({0, 1}), kit::Rect(0, 28 + 44, 375, 44));
    // An empty title gives no header: section 2's header follows section 0's rows.
    EXPECT_EQ(table->rectForHeader(1).height(), 0);
    // Two rows of 44 make 88, so this header starts at 116, its rows at 144, and the content ends
    // at 276. That is under 440, so every row is in view below.
    EXPECT_EQ(table->rectForHeader(2), kit::Rect(0, 28 + 88, 375, 28));
    EXPECT_EQ(table->rectForRow({2, 0}).y(), 28 + 88 + 28);
    EXPECT_EQ(table->contentSize().height, 28 + 88 + 28 + 132);
    // A row that does not exist gets an empty rectangle rather than an error.
    EXPECT_EQ(table->rectForRow({1, 0}), kit::Rect());
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<kit::IndexPath>{{0, 0}, {0, 1}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST_F(TableViewTest, ATableWithNoRowsStillShowsItsHeaders)
{
    make({0, 0});
    // Set without a reload, which works because nothing has read the table yet.
    screen->titles = {"JOINED", "CREATED"};
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_EQ(table->headerTitle(1), "CREATED");
    EXPECT_EQ(table->rectForHeader(1).y(), 28);
}

TEST_F(TableViewTest, TheDataSourceIsReadOnlyWhenFirstNeeded)
{
    make({3});
    EXPECT_EQ(screen->cellRequests, 0);
    // The table was built with 3 rows and has not counted them, so the first question gets 5.
    screen->rows = {5};
    EXPECT_EQ(table->numberOfRows(0), 5);
}

TEST_F(TableViewTest, TappingARowSelectsItBeforeTheTapActionsAndTheDelegateRun)
{
    make({30});
    // Each entry records the selection at the moment of the call, so the expected list proves both
    // the order and that the row was already selected.
    table->addRowTapAction([this](kit::TableView& t, kit::IndexPath path) {
        screen->events.push_back("segue " + std::to_string(path.row) + " selected=" + std::to_string(t.indexPathForSelectedRow()->row));
    });
    EXPECT_TRUE(table->tapRow({0, 25}));   // out of view: scrolled to first
    EXPECT_EQ(screen->events, (std::vector<std::string>{"segue 25 selected=25", "didSelect 25 selected=25"}));
    ASSERT_TRUE(table->cellForRow({0, 25}));
    EXPECT_TRUE(table->cellForRow({0, 25})->isSelected());

    table->deselectRow({0, 25});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(table->cellForRow({0, 25})->isSelected());
    // With 30 rows the last index is 29; a tap on a missing row or section reports false.
    EXPECT_FALSE(table->tapRow({0, 30}));
    EXPECT_FALSE(table->tapRow({1, 0}));
}

TEST_F(TableViewTest, ATapOnARowTheDelegateWillNotSelectNeitherSelectsItNorRunsTheTapActions)
{
    make({30});
    screen->unselectableRow = 29;
    table->addRowTapAction([this](kit::TableView&, kit::IndexPath path) {
        screen->events.push_back("segue " + std::to_string(path.row));
    });
    // The result says that the tap reached a row, not that the row was selected: it is true here
    // although the delegate refused.
    EXPECT_TRUE(table->tapRow({0, 29}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_TRUE(screen->events.empty());
    EXPECT_TRUE(table->tapRow({0, 28}));
    EXPECT_EQ(screen->events, (std::vector<std::string>{"segue 28", "didSelect 28 selected=28"}));
}

TEST_F(TableViewTest, TheProgramsSelectionCallsNoDelegateAndReloadClearsIt)
{
    make({5});
    table->selectRow(kit::IndexPath{0, 2});
    EXPECT_EQ(table->indexPathForSelectedRow(), (kit::IndexPath{0, 2}));
    EXPECT_TRUE(screen->events.empty());
    table->reloadData();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, DeletingRowsLaysOutAgainAndKeepsTheSelectedRow)
{
    make({5});
    table->selectRow(kit::IndexPath{0, 3});
    // The screen has to drop the row before deleteRows(), as the table takes its new count from
    // the data source.
    screen->rows = {4};
    table->deleteRows({{0, 1}});
    EXPECT_EQ(table->numberOfRows(0), 4);
    EXPECT_EQ(table->visibleCells().size(), 4u);
    // The selection follows its row: with row 1 gone, the former row 3 is now row 2. Deleting the
    // selected row itself clears the selection, as the second half shows.
    EXPECT_EQ(table->indexPathForSelectedRow(), (kit::IndexPath{0, 2}));

    screen->rows = {3};
    table->deleteRows({{0, 2}});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, SwipingARowRevealsItsActionsAndTappingOneRunsItForThatRow)
{
    make({3, 3});
    auto actions = table->swipeActions({0, 1});
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->title(), "Not Join");
    EXPECT_EQ(actions[0]->style(), kit::TableViewRowActionStyle::normal);
    EXPECT_EQ(actions[0]->effectiveBackgroundColor(), kit::Color::rgb(0.7126089, 0.09929945, 0.012609309));
    EXPECT_EQ(table->swipedRow(), (kit::IndexPath{0, 1}));

    // There is one action, so index 1 is out of range. The refusal leaves the actions showing, or
    // the next tap would fail too.
    EXPECT_FALSE(table->tapSwipeAction(1));
    EXPECT_TRUE(table->tapSwipeAction(0));
    EXPECT_EQ(screen->events, (std::vector<std::string>{"Not Join 1"}));
    EXPECT_EQ(table->swipedRow(), std::nullopt);
    // Running an action closes the swipe, so the same index has nothing left to run.
    EXPECT_FALSE(table->tapSwipeAction(0));

    EXPECT_TRUE(table->swipeActions({1, 0}).empty());   // section 1 offers nothing
}

TEST_F(TableViewTest, ATapWhileRowActionsShowOnlyHidesThem)
{
    make({3});
    ASSERT_FALSE(table->swipeActions({0, 0}).empty());
    // The first tap is used up by closing the actions, even on a different row; the same tap then
    // works.
    EXPECT_FALSE(table->tapRow({0, 2}));
    EXPECT_EQ(table->swipedRow(), std::nullopt);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_TRUE(table->tapRow({0, 2}));
}

TEST_F(TableViewTest, PullingDownFiresTheRefreshControlOnceUntilItEnds)
{
    make({3});
    EXPECT_FALSE(table->pullToRefresh());   // no control yet
    auto refresh = std::make_shared<kit::RefreshControl>();
    int pulls = 0;
    refresh->addAction(kit::ControlEvent::valueChanged, [&] { ++pulls; });
    table->setRefreshControl(refresh);

    refresh->beginRefreshing();   // the program's: fires nothing
    refresh->endRefreshing();
    EXPECT_EQ(pulls, 0);

    EXPECT_TRUE(table->pullToRefresh());
    EXPECT_TRUE(refresh->isRefreshing());
    // A pull during a refresh is refused and fires nothing, which is why three pulls after the
    // control is set add up to 2.
    EXPECT_FALSE(table->pullToRefresh());
    refresh->endRefreshing();
    EXPECT_TRUE(table->pullToRefresh());
    EXPECT_EQ(pulls, 2);
}

TEST_F(TableViewTest, ReloadDataAsksAgainForEveryRowInView)
{
    make({3});
    table->layoutIfNeeded();
    // Taken after the first layout, so the difference shows only what the reload asks for.
    int before = screen->cellRequests;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(screen->cellRequests, before + 3);
    // Row 7 does not exist and is passed over, so the two paths cost one request. No layout call
    // is needed for it.
    table->reloadRows({{0, 1}, {0, 7}});
    EXPECT_EQ(screen->cellRequests, before + 4);
}

// Reading the visible cells can itself trigger a pending layout, so a test that counts requests
// has to check the count before calling this.
std::vector<std::string> cellTexts(kit::TableView& table)
{
    std::vector<std::string> texts;
    for (const auto& cell : table.visibleCells())
        texts.push_back(cell->textLabel()->text());
    return texts;
}

// A screen that reloads once per arriving record: the rows grow one at a time, and the
// table is read the way each observer reads it after the last reload.
TEST_F(TableViewTest, ReloadsInOneTurnAreLaidOutOnceWithTheLastRows)
{
    enum class Reader { runLoop, layoutIfNeeded, cellForRow, visibleCells };
    // Each way of reading gets its own table, since the first read uses up the pending layout.
    for (Reader reader : {Reader::runLoop, Reader::layoutIfNeeded, Reader::cellForRow, Reader::visibleCells}) {
        SCOPED_TRACE(int(reader));
        make({1});
        table->layoutIfNeeded();
        int before = screen->cellRequests;
        for (int rows = 2; rows <= 40; ++rows) {
            screen->rows = {rows};
            table->reloadData();
        }
        // Asking for the count reads the new number of rows without requesting a cell, so it does
        // not spoil the check that follows.
        EXPECT_EQ(table->numberOfRows(0), 40);
        EXPECT_EQ(screen->cellRequests, before);   // counted, not yet drawn

        switch (reader) {
        case Reader::runLoop: kit::RunLoop::main().runPending(); break;
        case Reader::layoutIfNeeded: table->layoutIfNeeded(); break;
        // Row 9 is the last one in view; a row further down would give a null cell.
        case Reader::cellForRow: EXPECT_EQ(table->cellForRow({0, 9})->textLabel()->text(), "0/9"); break;
        case Reader::visibleCells: EXPECT_EQ(table->visibleCells().size(), 10u); break;
        }
        // One layout: the ten rows in view, each asked for once, in the tree once.
        EXPECT_EQ(screen->cellRequests, before + 10);
        EXPECT_EQ(table->subviews().size(), 10u);
        EXPECT_EQ(cellTexts(*table), (std::vector<std::string>{"0/0", "0/1", "0/2", "0/3", "0/4", "0/5", "0/6", "0/7", "0/8", "0/9"}));
        kit::RunLoop::main().runPending();   // the pending layout finds nothing left to do
        EXPECT_EQ(screen->cellRequests, before + 10);
        // Cells of the tables from earlier rounds died with them, so ten means that this table
        // holds its visible cells and no spares.
        EXPECT_EQ(aliveCells(), 10u);
    }
}

TEST_F(TableViewTest, AReloadedTableThatNobodySharesIsLaidOutWhenAsked)
{
    Screen rows({2});
    // Lives on the stack with no shared_ptr owning it, so laying out on request must not depend on
    // shared ownership.
    kit::TableView list(kit::Rect(0, 0, 375, 440));
    list.registerCell("row", [](const std::string& identifier) { return std::make_shared<CountingCell>(identifier); });
    list.setDataSource(&rows);
    list.layoutIfNeeded();
    rows.rows = {4};
    list.reloadData();
    EXPECT_EQ(list.visibleCells().size(), 4u);
    EXPECT_EQ(list.cellForRow({0, 3})->textLabel()->text(), "0/3");
}

TEST_F(TableViewTest, HeaderAndFooterViewsFrameTheRows)
{
    make({2});
    // The width of 10 is replaced by the table's, while the height is kept. The footer therefore
    // starts at 100 + 2 * 44 = 188.
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, 10, 100));
    auto footer = std::make_shared<kit::View>(kit::Rect(0, 0, 10, 30));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 100);
    EXPECT_EQ(footer->frame(), kit::Rect(0, 188, 375, 30));
    EXPECT_EQ(header->frame().width(), 375);
    // Narrowing the table has to reach the header and the cells already shown, not just those made
    // later.
    table->setFrame(kit::Rect(0, 0, 320, 440));
    EXPECT_EQ(header->frame().width(), 320);
    EXPECT_EQ(table->visibleCells().front()->frame().width(), 320);
}

TEST_F(TableViewTest, CellsWithoutAReuseIdentifierAreNotPooled)
{
    struct Fresh : kit::TableViewDataSource {
        int numberOfRows(kit::TableView&, int) override { return 50; }
        kit::TableViewCellPtr cellForRow(kit::TableView&, kit::IndexPath) override
        {
            // No identifier is passed, so the table has no name to pool the cell under.
            return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle);
        }
    } fresh;
    kit::TableView list(kit::Rect(0, 0, 375, 440));
    list.setDataSource(&fresh);
    list.layoutIfNeeded();
    // With 50 rows the content is 2200 high, so this offset is not clamped and the first cells
    // really leave the view.
    list.setContentOffset({0, 1000});
    EXPECT_EQ(list.reusePoolSize(), 0u);
    EXPECT_NE(list.visibleCells().front()->detailTextLabel(), nullptr);
}

TEST_F(TableViewTest, TheContentOffsetStaysWithinTheContent)
{
    make({20});
    table->setContentOffset({0, -50});
    EXPECT_EQ(table->contentOffset().y, 0);
    table->setContentOffset({0, 1e6});
    // 880 points of content less the 440 in view leaves 440 as the furthest offset, which puts row
    // 440 / 44 = 10 at the top.
    EXPECT_EQ(table->contentOffset().y, 20 * 44 - 440);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (kit::IndexPath{0, 10}));
}

}
