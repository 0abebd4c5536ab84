// A side menu on the canvas: a sideways drag over the front screen moves it with the
// pointer, and a leftward drag over a table row with actions still swipes the row.

#include "ShellTestSupport.h"

#include "kit/PanGestureRecognizer.h"
#include "kit/SideMenuContainer.h"
#include "kit/TableView.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace {

using MenuState = kit::SideMenuContainer::MenuState;

// Rows that offer "Delete" when swiped.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    int numberOfRows(kit::TableView&, int) override { return 5; }
    kit::TableViewCellPtr cellForRow(kit::TableView&, kit::IndexPath) override { return std::make_shared<kit::TableViewCell>(); }
    // The action's handler is empty: offering an action is enough to make the row open to a swipe,
    // and these tests don't run it.
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath) override
    {
        return {kit::TableViewRowAction::make(kit::TableViewRowActionStyle::destructive, "Delete", [](kit::TableViewRowAction&, kit::IndexPath) {})};
    }
};

// A front screen with a table at its bottom half, wired to its container as a menu
// screen is.
class FrontScreen : public kit::ViewController {
public:
    std::shared_ptr<kit::TableView> table = std::make_shared<kit::TableView>(kit::Rect(0, 400, 375, 267));
    Rows rows;

protected:
    // The container's pan recogniser is put on this screen's own view, so a drag anywhere over the
    // front can reach it, the table included. The screen must already be inside its container when
    // its view loads; otherwise enclosing() finds none and the pan isn't attached.
    void viewDidLoad() override
    {
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        view().addSubview(table);
        if (auto container = kit::SideMenuContainer::enclosing(*this))
            view().addGestureRecognizer(container->panGestureRecognizer());
    }
};

// The container is the window's root and the front screen sits inside it, so a drag on the canvas
// goes through the same event path as a user's. The send() helper is for tests that need exact
// event times, which decide how a release is judged.
class CanvasSideMenuTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasSideMenuTest()
    {
        kit::Application::shared().reset();
        window.setRootViewController(container);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    ~CanvasSideMenuTest() override { kit::Application::shared().reset(); }

    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<FrontScreen> front = std::make_shared<FrontScreen>();
    // The first controller is the plain menu screen, the second the front. The front is passed in
    // here, so it must be declared before the container.
    std::shared_ptr<kit::SideMenuContainer> container =
        std::make_shared<kit::SideMenuContainer>(std::make_shared<kit::ViewController>(), front);
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};

    // A mouse event at `point` (screen points) stamped `milliseconds`, as the window
    // system stamps them.
    void send(QEvent::Type type, kit::Point point, quint64 milliseconds)
    {
        // Qt wants the position in widget coordinates, and the global one as well, so the screen
        // point is converted first.
        QPointF at = canvas.toWidget(point);
        bool held = type != QEvent::MouseButtonRelease;
        // Follows Qt's rules for mouse events: a move names no button as its cause but reports the
        // left one as held, while a release names the left button and reports none held.
        QMouseEvent event(type, at, canvas.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(milliseconds);
        // sendEvent() delivers the event before it returns, so the menu's state can be checked
        // straight after the last send.
        QCoreApplication::sendEvent(&canvas, &event);
    }
};

TEST_F(CanvasSideMenuTest, ASidewaysDragOverTheFrontOpensTheMenuAndOneBackClosesIt)
{
    canvas.renderImage();
    // 210 points across and only 5 down, at y = 200, well above the table that starts at 400. The
    // slight slant must still count as sideways.
    shelltest::drag(canvas, {40, 200}, {250, 205}, 6);
    EXPECT_EQ(container->menuState(), MenuState::shown);
    shelltest::drag(canvas, {300, 200}, {60, 200}, 6);
    EXPECT_EQ(container->menuState(), MenuState::hidden);
    // 30 points at the drag helper's pace leave the menu closed; the next test opens it with 40
    // points by moving fast.
    shelltest::drag(canvas, {40, 200}, {70, 200}, 6);
    EXPECT_EQ(container->menuState(), MenuState::hidden) << "too short a drag falls back";
    EXPECT_EQ(front->table->swipedRow(), std::nullopt);
}

TEST_F(CanvasSideMenuTest, AShortQuickFlickOpensTheMenuAndAPointerHeldStillBeforeTheReleaseSettlesByPosition)
{
    canvas.renderImage();
    // The stamps are what makes this a flick: the pointer covers 40 points between 1000 and 1020
    // ms and is let go 5 ms later, while still moving.
    send(QEvent::MouseButtonPress, {40, 200}, 1000);
    send(QEvent::MouseMove, {55, 200}, 1010);
    send(QEvent::MouseMove, {80, 200}, 1020);
    send(QEvent::MouseButtonRelease, {80, 200}, 1025);
    EXPECT_EQ(container->menuState(), MenuState::shown) << "40 points in 20 ms is a flick";

    send(QEvent::MouseButtonPress, {300, 200}, 2000);
    send(QEvent::MouseMove, {280, 200}, 2010);
    send(QEvent::MouseMove, {250, 200}, 2020);
    // The pointer stopped at 2020 ms and is let go 580 ms later, so its earlier speed must no
    // longer count. By position alone, 300 to 250 is too little to close the menu.
    send(QEvent::MouseButtonRelease, {250, 200}, 2600);
    EXPECT_EQ(container->menuState(), MenuState::shown) << "held still, 50 points back is not enough";
}

TEST_F(CanvasSideMenuTest, ALeftwardDragOverARowWithActionsSwipesTheRowAndARightwardOneStillOpensTheMenu)
{
    canvas.renderImage();
    // The table starts at y = 400, so 420 is in its first row. The menu's pan is offered the same
    // drag and must leave it to the row.
    shelltest::drag(canvas, {300, 420}, {150, 420}, 6);
    EXPECT_EQ(front->table->swipedRow(), (kit::IndexPath{0, 0}));
    EXPECT_EQ(container->menuState(), MenuState::hidden);
    EXPECT_EQ(container->revealOffset(), 0) << "the front did not move";

    // This drag also starts over the table, 120 points down from its top, but runs to the right,
    // which no row action claims.
    shelltest::drag(canvas, {40, 520}, {250, 520}, 6);
    EXPECT_EQ(container->menuState(), MenuState::shown);
}

}
