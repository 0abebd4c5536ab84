/*
 * Checks a container that holds a menu behind a front screen, which it wraps in a navigation stack
 * and slides aside. The menu opens by button, by drag or by a direct call, and each test compares
 * three things: the container's state, the position of the front, and the callbacks in the shared
 * journal. The front screen connects itself to the container when its view loads, so the container
 * has to be on screen before a button or drag can work. Other tests replace the front, toggle off
 * screen, or let the drag outlive its container.
 */
#include "ControllerTestSupport.h"

#include "kit/BarButtonItem.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/PanGestureRecognizer.h"
#include "kit/SideMenuContainer.h"
#include "kit/UserDriver.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kit::testing {
namespace {

using MenuState = SideMenuContainer::MenuState;

// A front screen that wires itself to its container the way the app's menu screens do.
class WiredScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;

    // Exists before the view loads, so a test can check its target even for a screen that found no
    // container.
    std::shared_ptr<BarButtonItem> menuButton = BarButtonItem::withTitle("Menu", BarButtonItemStyle::plain);
    std::shared_ptr<Label> caption = std::make_shared<Label>(Rect(20, 100, 200, 30));

protected:
    void viewDidLoad() override
    {
        RecordingScreen::viewDidLoad();
        navigationItem().setLeftBarButtonItems({menuButton});
        view().addSubview(caption);
        // The lookup works this early because the screen is already inside the container's stack
        // when its view loads. Outside a container it gives null, and the button and view stay
        // unconnected.
        if (auto container = SideMenuContainer::enclosing(*this)) {
            // The closure takes a plain pointer, so it adds no ownership of the container, which
            // itself holds this screen and, through it, the button.
            menuButton->setTarget(container, "toggleMenu", [c = container.get()] { c->toggleMenu(); });
            // The container has a single recognizer, so adding it here takes it away from the
            // front screen that had it before.
            view().addGestureRecognizer(container->panGestureRecognizer());
        }
    }
};

class SideMenuContainerTest : public ControllerTest {
protected:
    // Builds a complete new set of screens on each call; the release test below relies on this and
    // calls it once per case.
    void SetUp() override
    {
        ControllerTest::SetUp();
        menu = screen("Menu");
        front = std::make_shared<WiredScreen>("Front", journal);
        container = std::make_shared<SideMenuContainer>(menu, front);
    }

    // Puts the container on screen and forgets the callbacks that took.
    void showContainer() { show(container); }

    std::shared_ptr<RecordingScreen> menu;
    std::shared_ptr<WiredScreen> front;
    std::shared_ptr<SideMenuContainer> container;
    UserDriver user;
};

TEST_F(SideMenuContainerTest, TheFrontSitsInANavigationStackAndFindsItsContainerWhenItLoads)
{
    showContainer();
    ASSERT_NE(container->frontNavigationController(), nullptr);
    EXPECT_EQ(container->frontViewController(), front.get());
    EXPECT_EQ(container->rearViewController(), menu.get());
    EXPECT_EQ(front->navigationController(), container->frontNavigationController());
    EXPECT_EQ(front->menuButton->target(), container) << "the container was found in viewDidLoad";
    EXPECT_EQ(container->panGestureRecognizer()->view(), &front->view());
    // The menu screen finds the container as well, although it is not part of the front's
    // navigation stack.
    EXPECT_EQ(SideMenuContainer::enclosing(*menu), container);
    EXPECT_EQ(user.visibleScreen(), front.get());
    EXPECT_EQ(container->menuState(), MenuState::hidden);
    EXPECT_EQ(container->revealOffset(), 0);
}

TEST_F(SideMenuContainerTest, AScreenPushedOnTheFrontStackFindsTheContainerAndOneOutsideFindsNone)
{
    showContainer();
    auto pushed = screen("Pushed");
    container->frontNavigationController()->pushViewController(pushed, Animated::no);
    // A pushed screen is a level deeper than the front, so the search has to climb past the
    // navigation controller.
    EXPECT_EQ(SideMenuContainer::enclosing(*pushed), container);

    auto alone = std::make_shared<WiredScreen>("Alone", journal);
    auto navigation = std::make_shared<NavigationController>(alone);
    show(navigation);
    EXPECT_EQ(SideMenuContainer::enclosing(*alone), nullptr);
    EXPECT_EQ(alone->menuButton->target(), nullptr);
    EXPECT_TRUE(alone->view().gestureRecognizers().empty());
}

TEST_F(SideMenuContainerTest, TheMenuButtonOpensAndClosesTheMenuWithTheMenusCallbacks)
{
    showContainer();
    ASSERT_TRUE(user.tapBarButton(*front->menuButton));
    EXPECT_EQ(container->menuState(), MenuState::shown);
    EXPECT_EQ(container->revealOffset(), SideMenuContainer::revealWidth);
    EXPECT_EQ(container->frontNavigationController()->view().frame().origin.x, SideMenuContainer::revealWidth);
    EXPECT_FALSE(menu->view().isHidden());
    // The front only slides aside. It is still visible, so it gets no disappearance callbacks.
    EXPECT_THAT(journal, ElementsAre("Menu.viewWillAppear", "Menu.viewDidAppear")) << "the front stays on screen";
    journal.clear();

    // The button moved along with the front and must still be within reach, as it is the way to
    // close the menu again.
    ASSERT_TRUE(user.tapBarButton(*front->menuButton));
    EXPECT_EQ(container->menuState(), MenuState::hidden);
    EXPECT_EQ(container->frontNavigationController()->view().frame().origin.x, 0);
    EXPECT_TRUE(menu->view().isHidden());
    EXPECT_THAT(journal, ElementsAre("Menu.viewWillDisappear", "Menu.viewDidDisappear"));
}

TEST_F(SideMenuContainerTest, TheMenuCannotBeTouchedWhileItIsHidden)
{
    auto row = std::make_shared<Label>(Rect(10, 40, 200, 44));
    // With touches enabled on the row itself, the refusal below can only come from the hidden menu
    // around it.
    row->setUserInteractionEnabled(true);
    menu->view().addSubview(row);
    showContainer();
    auto refused = user.canTouch(*row);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "hidden");
    container->toggleMenu();
    EXPECT_TRUE(user.canTouch(*row));
}

TEST_F(SideMenuContainerTest, ADragFollowsThePointerAndTheMenuAppearsOnlyWhenItSettlesOpen)
{
    showContainer();
    ASSERT_TRUE(user.beginPan(*front->caption)) << "a drag on a label drags the screen it lies on";
    // Only the horizontal part of the movement counts: the offset becomes 100 and the 4 downwards
    // are dropped.
    ASSERT_TRUE(user.movePan(*front->caption, {100, 4}, {200, 0}));
    EXPECT_EQ(container->menuState(), MenuState::dragging);
    EXPECT_EQ(container->revealOffset(), 100);
    EXPECT_EQ(container->frontNavigationController()->view().frame().origin.x, 100);
    EXPECT_FALSE(menu->view().isHidden()) << "the menu shows behind the dragged front";
    // The menu is announced as soon as it starts to show, but viewDidAppear waits for the release,
    // because the drag may still be taken back.
    EXPECT_THAT(journal, ElementsAre("Menu.viewWillAppear"));

    ASSERT_TRUE(user.movePan(*front->caption, {900, 0}, {200, 0}));
    EXPECT_EQ(container->revealOffset(), SideMenuContainer::revealWidth) << "the front goes no further than the menu";
    // Released without speed at the fully open position, so it settles there and completes the
    // appearance begun by the drag.
    ASSERT_TRUE(user.endPan(*front->caption, {0, 0}));
    EXPECT_EQ(container->menuState(), MenuState::shown);
    EXPECT_THAT(journal, ElementsAre("Menu.viewWillAppear", "Menu.viewDidAppear"));
    EXPECT_FALSE(user.movePan(*front->caption, {10, 0})) << "no drag is under way any more";
}

TEST_F(SideMenuContainerTest, AReleaseSettlesTowardsAQuickFlickElseTowardsTheNearerEnd)
{
    // One release: the state it starts from, how far and how fast the pointer went, and where the
    // menu must settle with which callbacks.
    struct Case {
        const char* name;
        MenuState from;
        double translation;
        double velocity;
        MenuState settled;
        std::vector<std::string> menuCallbacks;
    };
    // A slow release goes to the nearer end: from closed, 200 opens and 100 falls back. A fast one
    // follows its direction: 40 at speed 900 opens, 220 at -900 closes. Opening drags announce the
    // menu at once, so one that falls back yields viewWillAppear and then both disappearance
    // calls, without viewDidAppear. Closing drags announce nothing until they settle, so -60 from
    // open leaves no entries.
    const std::vector<Case> cases{
        {"far enough opens", MenuState::hidden, 200, 0, MenuState::shown, {"Menu.viewWillAppear", "Menu.viewDidAppear"}},
        {"too short falls back", MenuState::hidden, 100, 0, MenuState::hidden,
         {"Menu.viewWillAppear", "Menu.viewWillDisappear", "Menu.viewDidDisappear"}},
        {"short but flicked opens", MenuState::hidden, 40, 900, MenuState::shown,
         {"Menu.viewWillAppear", "Menu.viewDidAppear"}},
        {"far but flicked back closes", MenuState::hidden, 220, -900, MenuState::hidden,
         {"Menu.viewWillAppear", "Menu.viewWillDisappear", "Menu.viewDidDisappear"}},
        {"leftwards from closed stays closed", MenuState::hidden, -120, 0, MenuState::hidden,
         {"Menu.viewWillAppear", "Menu.viewWillDisappear", "Menu.viewDidDisappear"}},
        {"back far enough closes", MenuState::shown, -200, 0, MenuState::hidden,
         {"Menu.viewWillDisappear", "Menu.viewDidDisappear"}},
        {"back too little stays open", MenuState::shown, -60, 0, MenuState::shown, {}},
        {"flicked back closes", MenuState::shown, -30, -900, MenuState::hidden,
         {"Menu.viewWillDisappear", "Menu.viewDidDisappear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases end with the menu open or closed, so each starts from newly built screens instead
        // of the previous outcome.
        SetUp();
        showContainer();
        if (c.from == MenuState::shown)
            container->toggleMenu();
        // Drops the entries made by opening the menu, so that only those of the drag are compared.
        journal.clear();
        ASSERT_TRUE(user.pan(front->view(), {c.translation, 0}, {c.velocity, 0}));
        EXPECT_EQ(container->menuState(), c.settled);
        EXPECT_EQ(container->revealOffset(), c.settled == MenuState::shown ? SideMenuContainer::revealWidth : 0);
        EXPECT_EQ(menu->view().isHidden(), c.settled == MenuState::hidden);
        EXPECT_EQ(journal, c.menuCallbacks);
    }
}

TEST_F(SideMenuContainerTest, ChoosingAnotherFrontReplacesTheStackMovesTheDragAndClosesTheMenu)
{
    showContainer();
    container->toggleMenu();
    // A weak pointer watches the old stack without keeping it alive; an owning one would make the
    // expired() check below fail.
    std::weak_ptr<ViewController> oldNavigation = container->frontNavigationController()->weak_from_this();
    journal.clear();
    auto next = std::make_shared<WiredScreen>("Next", journal);
    container->setFrontViewController(next, Animated::yes);

    // The fronts are exchanged first, in the same order as a push, and only then does the menu
    // leave.
    EXPECT_THAT(journal, ElementsAre("Front.viewWillDisappear", "Next.loadView", "Next.viewDidLoad", "Next.viewWillAppear",
                                     "Front.viewDidDisappear", "Next.viewDidAppear", "Menu.viewWillDisappear",
                                     "Menu.viewDidDisappear"));
    EXPECT_EQ(container->frontViewController(), next.get());
    EXPECT_TRUE(oldNavigation.expired()) << "the old stack is let go";
    EXPECT_EQ(next->navigationController(), container->frontNavigationController());
    // The fixture still owns the old front, so its view exists and can be seen to have left the
    // container.
    EXPECT_FALSE(front->view().isDescendantOf(container->view()));
    EXPECT_TRUE(next->view().isDescendantOf(container->view()));
    EXPECT_EQ(container->panGestureRecognizer()->view(), &next->view()) << "the new front took the drag over";
    EXPECT_EQ(next->menuButton->target(), container);
    EXPECT_EQ(container->menuState(), MenuState::hidden);
    EXPECT_EQ(container->frontNavigationController()->view().frame().origin.x, 0);
    EXPECT_EQ(user.visibleScreen(), next.get());
}

TEST_F(SideMenuContainerTest, ChoosingTheFrontAlreadyShownOnlyClosesTheMenu)
{
    showContainer();
    container->toggleMenu();
    // Remembered so that the check below can tell the same stack from a rebuilt one with an equal
    // front.
    auto navigation = container->frontNavigationController();
    journal.clear();
    container->setFrontViewController(front, Animated::yes);
    EXPECT_EQ(container->frontNavigationController(), navigation);
    EXPECT_EQ(container->menuState(), MenuState::hidden);
    // No entry from the front screen: it was neither reloaded nor made to appear again.
    EXPECT_THAT(journal, ElementsAre("Menu.viewWillDisappear", "Menu.viewDidDisappear"));
}

TEST_F(SideMenuContainerTest, OffScreenOnlyTheStateChangesAndAnOpenMenuAppearsWithTheContainer)
{
    // The container has no place on screen yet, so this only records the state, and no callback
    // may run.
    container->toggleMenu();
    EXPECT_EQ(container->menuState(), MenuState::shown);
    EXPECT_THAT(journal, IsEmpty());
    // Done by hand because showContainer() would discard the callbacks this test looks for.
    Application::shared().window().setRootViewController(container);
    Application::shared().window().makeKeyAndVisible();
    // Checks only that both screens appear; the load entries and the order between menu and front
    // are left open.
    EXPECT_THAT(journal, ::testing::IsSupersetOf({"Menu.viewWillAppear", "Menu.viewDidAppear", "Front.viewWillAppear",
                                                  "Front.viewDidAppear"}));
    EXPECT_FALSE(menu->view().isHidden());
    EXPECT_EQ(container->frontNavigationController()->view().frame().origin.x, SideMenuContainer::revealWidth);
}

TEST_F(SideMenuContainerTest, TheDragOutlivingItsContainerDoesNothing)
{
    showContainer();
    auto pan = container->panGestureRecognizer();
    // Keeps the front's view alive, so the recognizer outlives the container and the screen but
    // not the view it is attached to.
    auto frontView = front->viewPointer();
    // The window holds the container as its root, so it has to let go first; resetting the
    // fixture's pointer alone would not destroy it.
    Application::shared().reset();
    container.reset();
    front.reset();
    // The drag still has its action but no container to move, and must notice this instead of
    // reaching for it.
    EXPECT_NO_FATAL_FAILURE((void)pan->drag({200, 0}, {}));
}

}
}
