// Tables on the canvas: sections with header titles drawn from the data source, rows
// reached by clicks through the user driver, scrolling, row actions and pull to refresh.

#include "ShellTestSupport.h"

#include "kit/TableView.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The table's rectangles may have fractions, so the area is first widened to whole pixels: y =
// 10.5 with a height of 20 becomes rows 10 to 30. It is then cut to the image, so an area wholly
// outside it gives 0.
int pixelsDarkerThan(int grey, const QImage& image, QRectF area)
{
    int count = 0;
    QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += qGray(image.pixel(x, y)) < grey ? 1 : 0;
    return count;
}

int darkPixelsIn(const QImage& image, QRectF area) { return pixelsDarkerThan(100, image, area); }

// Two sections of 20 rows, the first titled; every row offers "Not Join" when swiped.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    int numberOfSections(kit::TableView&) override { return 2; }
    int numberOfRows(kit::TableView&, int) override { return 20; }
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override
    {
        // Returning no title for the second section is what leaves it without a header.
        return section == 0 ? std::optional<std::string>("Today") : std::nullopt;
    }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath path) override
    {
        // The identifier must match the one the fixture registers before it sets the data source.
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText("Row " + std::to_string(path.section) + "." + std::to_string(path.row));
        // A set, so a row that is asked for again after another render or a scroll is counted
        // once. The selections and actions below are kept in vectors, where a repeat would show.
        asked.insert(path);
        return cell;
    }
    void didSelectRow(kit::TableView&, kit::IndexPath path) override { selected.push_back(path); }
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath) override
    {
        auto action = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, "Not Join",
                                                    [this](kit::TableViewRowAction&, kit::IndexPath path) { left.push_back(path); });
        // 0.71 of 255 is 181 and 0.10 is about 25; the swipe test looks for these values in the
        // drawn button.
        action->setBackgroundColor(kit::Color::rgb(0.71, 0.10, 0.01));
        return {action};
    }

    std::set<kit::IndexPath> asked;
    std::vector<kit::IndexPath> selected;
    std::vector<kit::IndexPath> left;
};

// The table fills the screen below the first 64 points. The Rows object is both its data source
// and its delegate and records what the table asks and reports, so the tests can check that record
// after each click or drag.
class CanvasTableTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasTableTest()
    {
        kit::Application::shared().reset();
        table->registerCell("row", [](const std::string& id) {
            return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, id);
        });
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        root->addSubview(table);
        screen->setView(root);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    ~CanvasTableTest() override { kit::Application::shared().reset(); }

    // The middle of `path`'s row on the screen, as it lies now.
    kit::Point rowCentre(kit::IndexPath path)
    {
        // rectForRow() answers in the table's content, so the table's top is added and the
        // scrolled distance taken off: a row centred at 200 in a table scrolled by 50 is at 64 +
        // 200 - 50 = 214. Call it again after each scroll, since the point it gave before no
        // longer lies on that row.
        kit::Rect row = table->rectForRow(path);
        return {row.center().x, tableTop + row.center().y - table->contentOffset().y};
    }

    static constexpr double tableTop = 64;
    Rows rows;
    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::TableView> table = std::make_shared<kit::TableView>(kit::Rect(0, tableTop, 375, 603));
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(CanvasTableTest, DrawsTheTitledSectionHeaderAndOnlyTheRowsInView)
{
    QImage image = canvas.renderImage();
    kit::Rect header = table->rectForHeader(0);
    ASSERT_GT(header.height(), 0);
    // x = 360 is far to the right of the short title, so the pixel shows the plain band.
    QRgb band = image.pixel(360, int(tableTop + header.center().y));
    EXPECT_EQ(qRed(band), 247) << "the header's grey band";
    // The limit is 180 and not the 100 used for row text, so that a title in a lighter grey is
    // counted as well. The next check looks at columns 150 to 349 and expects the band to be empty
    // there.
    EXPECT_GT(pixelsDarkerThan(180, image, QRectF(0, tableTop + header.y(), 120, header.height())), 20) << "its title";
    EXPECT_EQ(pixelsDarkerThan(180, image, QRectF(150, tableTop + header.y(), 200, header.height())), 0);
    EXPECT_EQ(table->rectForHeader(1).height(), 0) << "an untitled section has no header";

    kit::Rect first = table->rectForRow({0, 0});
    EXPECT_GT(darkPixelsIn(image, QRectF(0, tableTop + first.y(), 200, first.height())), 20) << "the first row's text";
    EXPECT_FALSE(rows.asked.contains({1, 19})) << "cells are made only for the rows in view";
    // 603 / 44 is 13 in whole numbers; the 2 allow for rows that are only partly in view at the
    // top and bottom, so at most 15 of the 40 rows may have been asked for.
    EXPECT_LE(rows.asked.size(), std::size_t(603 / 44 + 2));
}

TEST_F(CanvasTableTest, AClickOnARowSelectsItThroughTheDriverEvenAfterScrolling)
{
    canvas.renderImage();
    shelltest::click(canvas, rowCentre({0, 3}));
    ASSERT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ(rows.selected[0], (kit::IndexPath{0, 3}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (kit::IndexPath{0, 3}));

    shelltest::wheel(canvas, {187, 300}, 10);
    EXPECT_EQ(table->contentOffset().y, 10 * shell::InputRouter::wheelStep);
    canvas.renderImage();
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr) << "the first row scrolled out of view";
    // The centre is worked out from the new offset, so this shows that clicks are matched to rows
    // by where they lie now and not by where they were first drawn.
    shelltest::click(canvas, rowCentre({0, 12}));
    ASSERT_EQ(rows.selected.size(), 2u);
    EXPECT_EQ(rows.selected[1], (kit::IndexPath{0, 12}));

    // Dragging up scrolls on, following the pointer step by step (once, not again at the
    // release); dragging down at the top without a refresh control only scrolls back.
    shelltest::drag(canvas, {187, 500}, {187, 300}, 4);
    EXPECT_EQ(table->contentOffset().y, 10 * shell::InputRouter::wheelStep + 200);
    shelltest::drag(canvas, {187, 100}, {187, 660});
    EXPECT_EQ(table->contentOffset().y, 10 * shell::InputRouter::wheelStep + 200 - 560);
    // The same 560 points as the drag before, but now more than what is left to scroll, so the
    // offset has to stop at 0 and not go negative.
    shelltest::drag(canvas, {187, 100}, {187, 660});
    EXPECT_EQ(table->contentOffset().y, 0) << "scrolling stops at the top";
}

TEST_F(CanvasTableTest, WhileTouchesAreIgnoredAClickSelectsNothingAndShowsTheRefusal)
{
    canvas.renderImage();
    // Must be paired with the end call below. The click and the wheel turn in between are both
    // refused, and the same click is repeated afterwards to show that it does select the row once
    // events are let through.
    kit::Application::shared().beginIgnoringInteractionEvents();
    shelltest::click(canvas, rowCentre({0, 1}));
    shelltest::wheel(canvas, {187, 300}, 3);
    EXPECT_TRUE(rows.selected.empty());
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(canvas.isShowingRefusal());
    kit::Application::shared().endIgnoringInteractionEvents();
    shelltest::click(canvas, rowCentre({0, 1}));
    EXPECT_EQ(rows.selected.size(), 1u);
}

TEST_F(CanvasTableTest, ARightClickOffersTheRowsActionsAndRunsTheChosenOne)
{
    canvas.renderImage();
    std::vector<std::string> offered;
    // Takes the place of the pop-up menu, so the test needs no real one: it notes the titles
    // offered and picks the first. front() needs at least one title, which this table's single
    // action provides.
    canvas.setMenuChooser([&](const std::vector<std::string>& titles, QPoint) -> std::optional<std::string> {
        offered = titles;
        return titles.front();
    });
    shelltest::rightClick(canvas, rowCentre({0, 4}));
    EXPECT_EQ(offered, std::vector<std::string>{"Not Join"});
    // The handler in Rows stores the path it is given, so this checks both that the action ran
    // once and that it was told the right row.
    ASSERT_EQ(rows.left.size(), 1u);
    EXPECT_EQ(rows.left[0], (kit::IndexPath{0, 4}));
    EXPECT_TRUE(rows.selected.empty()) << "choosing an action is not selecting the row";
}

TEST_F(CanvasTableTest, ASwipeRevealsTheActionButtonAndAClickOnItRunsIt)
{
    canvas.renderImage();
    kit::Point row = rowCentre({0, 2});
    // 150 points to the left at the row's own height, so the drag stays within one row from start
    // to end.
    shelltest::drag(canvas, {300, row.y}, {150, row.y});
    ASSERT_EQ(table->swipedRow(), (kit::IndexPath{0, 2}));
    QImage image = canvas.renderImage();
    // Five pixels from the right edge, inside the revealed button. A new image is needed because
    // the swipe changes what is drawn.
    QRgb button = image.pixel(370, int(row.y));
    EXPECT_NEAR(qRed(button), 181, 2) << "the action's colour at the row's right end";
    EXPECT_LT(qGreen(button), 40);
    // The button lies against the right edge of the 375-point table, so its middle is half its
    // width in from there.
    shelltest::click(canvas, {375 - shell::TablePainter::rowActionWidth / 2, row.y});
    ASSERT_EQ(rows.left.size(), 1u);
    EXPECT_EQ(rows.left[0], (kit::IndexPath{0, 2}));
}

TEST_F(CanvasTableTest, DraggingDownAtTheTopPullsToRefreshOnce)
{
    auto refresh = std::make_shared<kit::RefreshControl>();
    int pulls = 0;
    refresh->addAction(kit::ControlEvent::valueChanged, [&] { ++pulls; });
    table->setRefreshControl(refresh);
    canvas.renderImage();
    // The table hasn't been scrolled, so the drag has nothing to scroll back and becomes a pull.
    // Going 10 points beyond the control's height is enough to start the refresh.
    shelltest::drag(canvas, {187, 150}, {187, 150 + kit::RefreshControl::height + 10});
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    // Nothing has ended the first refresh, so the control is still refreshing when the same pull
    // comes again.
    shelltest::drag(canvas, {187, 150}, {187, 150 + kit::RefreshControl::height + 10});
    EXPECT_EQ(pulls, 1) << "a pull while refreshing is refused";
    EXPECT_TRUE(canvas.isShowingRefusal());
    // The drags start and end over rows, and neither may be taken for a click on one.
    EXPECT_TRUE(rows.selected.empty());
}

}
