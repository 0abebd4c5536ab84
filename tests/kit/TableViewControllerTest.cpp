/*
 * Shows a result list inside a navigation controller and follows a row tap to the screen it opens.
 * The tap action asks for the transition tied to the table's accessibility identifier, the factory
 * in SetUp builds a Detail, and prepare writes the selected row's value into it before its view
 * loads. UserDriver plays the person who taps rows and the back button.
 */
#include "ControllerTestSupport.h"

#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/TableViewController.h"
#include "kit/TransitionTable.h"
#include "kit/UserDriver.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace kit::testing {
namespace {

class Detail : public ViewController {
public:
    std::optional<int> event;
    // Copied from event in viewDidLoad, so it stays empty if the view loads before prepare has
    // handed the value over.
    std::optional<int> eventWhenLoaded;

protected:
    void viewDidLoad() override { eventWhenLoaded = event; }
};

// A result list: three rows; a row tap takes "fromResultToEventDetail", whose prepare
// hands over the selected row.
class ResultList : public TableViewController {
public:
    std::vector<int> events{10, 20, 30};
    int numberOfRows(TableView&, int) override { return int(events.size()); }

protected:
    void viewDidLoad() override
    {
        TableViewController::viewDidLoad();
        // Must equal the name given to tieRow in SetUp, since the tap action passes this string on
        // to find the transition.
        tableView().setAccessibilityIdentifier("resultTable");
        tableView().addRowTapAction([this](TableView& table, IndexPath) {
            performRowTransition(table.accessibilityIdentifier());
        });
    }
    void prepare(Segue& segue, const std::any&) override
    {
        auto* detail = segue.destinationAs<Detail>();
        // The value comes from the table's selection, so the row must already be selected when the
        // tap action runs.
        auto selected = tableView().indexPathForSelectedRow();
        if (segue.identifier() == "fromResultToEventDetail" && detail && selected)
            detail->event = events[std::size_t(selected->row)];
    }
};

class TableViewControllerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        auto table = std::make_shared<TransitionTable>();
        // Keeps the new Detail in the fixture as well, so a test can look at the screen that was
        // pushed.
        table->add("fromResultToEventDetail", TransitionKind::push, [this] { return detail = std::make_shared<Detail>(); });
        table->tieRow("resultTable", "fromResultToEventDetail");
        list = std::make_shared<ResultList>();
        list->setTransitionTable(table);
        navigation = std::make_shared<NavigationController>(list);
        show(navigation);
    }

    std::shared_ptr<ResultList> list;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Detail> detail;
    UserDriver user;
};

TEST_F(TableViewControllerTest, TheTableIsTheRootViewAndTheScreenServesItsRows)
{
    EXPECT_EQ(&list->view(), &list->tableView());
    EXPECT_EQ(list->tableView().dataSource(), list.get());
    EXPECT_EQ(list->tableView().delegate(), list.get());
    EXPECT_EQ(list->tableView().frame(), Rect(0, 0, 375, 667));
}

TEST_F(TableViewControllerTest, ATappedRowHandsItsValueToTheDestinationBeforeItLoads)
{
    ASSERT_TRUE(user.selectRow(list->tableView(), {0, 1}));
    ASSERT_TRUE(detail);
    EXPECT_EQ(navigation->topViewController(), detail.get());
    // Row 1 holds events[1], which is 20. Testing eventWhenLoaded instead of event is what proves
    // the order.
    EXPECT_EQ(detail->eventWhenLoaded, 20);
}

TEST_F(TableViewControllerTest, ComingBackClearsTheSelection)
{
    ASSERT_TRUE(user.selectRow(list->tableView(), {0, 2}));
    ASSERT_TRUE(user.tapBack());
    EXPECT_EQ(list->tableView().indexPathForSelectedRow(), std::nullopt);

    // With clearing turned off, row 0 must still be selected after the way back.
    list->setClearsSelectionOnViewWillAppear(false);
    ASSERT_TRUE(user.selectRow(list->tableView(), {0, 0}));
    ASSERT_TRUE(user.tapBack());
    EXPECT_EQ(list->tableView().indexPathForSelectedRow(), (IndexPath{0, 0}));
}

TEST_F(TableViewControllerTest, ALayoutThatIsNotATableIsReplacedByOne)
{
    base::LogCapture capture;
    auto odd = std::make_shared<TableViewController>();
    // The builder runs when view() is first asked for, so the log capture has to exist before
    // that.
    odd->setLayoutBuilder([](ViewController&) { return std::make_shared<View>(Rect(0, 0, 10, 10)); });
    EXPECT_EQ(&odd->view(), &odd->tableView());
    EXPECT_EQ(capture.lines().size(), 1u);
}

}
}
