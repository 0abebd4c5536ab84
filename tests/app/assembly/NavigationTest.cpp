/*
 * Drives the side menu with simulated taps and pans after a form login, then checks which screen
 * is in front, whether the menu is open and what colour the status bar strip has. Every test
 * begins with logIn(), because the container, the menu and the front screen are used only once
 * that has run. Most tests act through the fixture's user object and read the outcome back from
 * the container. The last two differ: one hosts the menu screens in a plain navigation controller,
 * the other swaps the front screen's transition table before performing a segue.
 */
#include "accounts/AfterLoginFixture.h"

#include "events/discover/MainViewController.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "support/StoreCaller.h"

#include "kit/Label.h"
#include "base/Log.h"
#include "kit/PanGestureRecognizer.h"
#include "kit/TableViewCell.h"
#include "kit/TransitionTable.h"

namespace {

using MenuState = kit::SideMenuContainer::MenuState;

// Looks only at recognizers attached to this view itself, not to its subviews; the dynamic cast
// also accepts classes derived from the pan recognizer.
bool hasPanRecognizer(const kit::View& view)
{
    for (const auto& recognizer : view.gestureRecognizers()) {
        if (dynamic_cast<kit::PanGestureRecognizer*>(recognizer.get()))
            return true;
    }
    return false;
}

class NavigationTest : public AfterLoginFixture {
protected:
    // The account has to exist on the server before the form is submitted. No password is passed
    // to signUp here, so the one typed into the form must agree with what that helper registers
    // for this user. The name given here is read back later from the profile screen.
    void logIn()
    {
        (void)testsupport::StoreCaller::signUp(server(), "ana", {{"name", "Ana"}, {"surname", "Puig"}});
        showInitialScreen();
        logInThroughForm("ana", "correct horse ana");
    }

    // Resolved afresh on every call, so a pan lands on whichever screen is in front at that
    // moment. Nothing is checked for null, so the container must already be showing a screen.
    kit::View& frontRoot() { return container().frontNavigationController()->topViewController()->view(); }

    bool stripHasMenuColor() { return statusBarColor() == MenuTableViewController::menuColor; }
};

TEST_F(NavigationTest, LoginLeadsIntoTheSideMenuWithTheSearchScreenInFrontAndTheMenuClosed)
{
    logIn();
    // Fatal on failure, since the checks below go through the container.
    ASSERT_TRUE(containerShown());
    EXPECT_NE(dynamic_cast<MainViewController*>(user.visibleScreen()), nullptr);
    EXPECT_EQ(container().menuState(), MenuState::hidden);
    EXPECT_TRUE(statusBarHasNoColor());
    auto& table = menu().tableView();
    // The row count is asserted first so that the lookups below never ask for a row that is
    // absent. Indexes are section first, then row.
    ASSERT_EQ(table.numberOfRows(0), 4);
    EXPECT_EQ(table.cellForRow({0, 0})->textLabel()->text(), "Search events");
    EXPECT_EQ(table.cellForRow({0, 1})->textLabel()->text(), "My events");
    EXPECT_EQ(table.cellForRow({0, 2})->textLabel()->text(), "Shared with me");
    EXPECT_EQ(table.cellForRow({0, 3})->textLabel()->text(), "Profile");
    ASSERT_NE(table.tableFooterView(), nullptr);
    EXPECT_EQ(table.tableFooterView()->frame().height(), 0) << "no separators below the last row";
    EXPECT_TRUE(table.tableFooterView()->subviews().empty());
}

TEST_F(NavigationTest, OpeningAndClosingTheMenuRepeatedlyLeavesTheStripWithoutColourEachTimeItCloses)
{
    logIn();
    // Four front screens times three rounds, each opening the menu once by button and once by pan,
    // gives 24 open and close cycles. Repeating them exposes state that an earlier close left
    // behind.
    for (const char* front : {"searchRow", "userEventsRow", "sharedEventsRow", "profileRow"}) {
        SCOPED_TRACE(front);
        chooseMenuRow(front);
        ASSERT_TRUE(waitUntilTouchable());
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            // The same button opens and closes, so each round must start with the menu hidden or
            // the expectations would be inverted.
            ASSERT_TRUE(user.tapBarButton(frontMenuButton()));
            EXPECT_EQ(container().menuState(), MenuState::shown);
            EXPECT_TRUE(stripHasMenuColor());
            ASSERT_TRUE(user.tapBarButton(frontMenuButton()));
            EXPECT_EQ(container().menuState(), MenuState::hidden);
            EXPECT_TRUE(statusBarHasNoColor());

            ASSERT_TRUE(user.pan(frontRoot(), {200, 0}));
            EXPECT_EQ(container().menuState(), MenuState::shown);
            EXPECT_TRUE(stripHasMenuColor());
            ASSERT_TRUE(user.pan(frontRoot(), {-200, 0}));
            EXPECT_EQ(container().menuState(), MenuState::hidden);
            EXPECT_TRUE(statusBarHasNoColor());

            // The pan must be delivered, yet the menu must end hidden with the strip cleared: 60
            // to the right falls short of opening, while 200 above is enough.
            ASSERT_TRUE(user.pan(frontRoot(), {60, 0})) << "a drag too short to open";
            EXPECT_EQ(container().menuState(), MenuState::hidden);
            EXPECT_TRUE(statusBarHasNoColor());
        }
    }
}

TEST_F(NavigationTest, ChoosingAMenuRowPutsItsScreenInFrontWiredToTheContainer)
{
    logIn();
    auto& profile = openProfile();
    EXPECT_EQ(container().frontViewController(), &profile);
    EXPECT_EQ(container().menuState(), MenuState::hidden);
    EXPECT_TRUE(statusBarHasNoColor());
    // Compared by address, so the target must be this very container and not merely an object of
    // the same type.
    EXPECT_EQ(profile.menuButton->target().get(), static_cast<void*>(&container()));
    EXPECT_EQ(profile.menuButton->actionName(), "toggleMenu");
    // The container's recognizer has to sit on the front screen's view; the same check after
    // choosing the search row shows that it moves along with the front screen.
    EXPECT_EQ(container().panGestureRecognizer()->view(), &profile.view());
    EXPECT_EQ(profile.nameTextField->text(), "Ana");

    chooseMenuRow("profileRow");
    EXPECT_EQ(user.visibleScreen(), &profile) << "the screen in front only closes the menu";
    EXPECT_EQ(container().menuState(), MenuState::hidden);

    chooseMenuRow("searchRow");
    auto* search = dynamic_cast<MainViewController*>(user.visibleScreen());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(container().panGestureRecognizer()->view(), &search->view());
    EXPECT_TRUE(statusBarHasNoColor());
}

TEST_F(NavigationTest, MyEventsAndSharedWithMeChosenInTheMenuComeInFrontWiredToTheContainer)
{
    logIn();
    for (const char* row : {"userEventsRow", "sharedEventsRow"}) {
        SCOPED_TRACE(row);
        chooseMenuRow(row);
        ASSERT_TRUE(waitUntilTouchable());
        kit::ViewController* front = container().frontViewController();
        // Stays null when the front screen is neither of the two types, and the assertion then
        // stops the test before the button is dereferenced.
        kit::BarButtonItem* menuButton = nullptr;
        if (auto* mine = dynamic_cast<UserEventsInfoViewController*>(front))
            menuButton = mine->menuButton;
        else if (auto* shared = dynamic_cast<SharedEventsViewController*>(front))
            menuButton = shared->menuButton;
        ASSERT_NE(menuButton, nullptr) << "the row's own screen is in front";
        EXPECT_EQ(user.visibleScreen(), front);
        EXPECT_EQ(container().menuState(), MenuState::hidden);
        EXPECT_EQ(menuButton->target().get(), static_cast<void*>(&container()));
        EXPECT_EQ(menuButton->actionName(), "toggleMenu");
        EXPECT_EQ(container().panGestureRecognizer()->view(), &front->view());
        ASSERT_TRUE(user.tapBarButton(*menuButton));
        EXPECT_EQ(container().menuState(), MenuState::shown);
        // The second tap also leaves the menu closed for the next row.
        ASSERT_TRUE(user.tapBarButton(*menuButton));
        EXPECT_EQ(container().menuState(), MenuState::hidden);
    }
}

TEST_F(NavigationTest, AMenuScreenOutsideAContainerGetsNoTargetAndNoGesture)
{
    logIn();
    auto profile = makeUserProfileScreen(*recordStore);
    auto pending = makeMainScreen(*recordStore);
    auto myEvents = makeUserEventsInfoScreen(*recordStore);
    auto shared = makeSharedEventsScreen(*recordStore);
    // The explicit conversions to the base pointer give the list one element type, so four
    // different screens can share the loop.
    for (std::shared_ptr<kit::ViewController> screen : {std::shared_ptr<kit::ViewController>(profile),
                                                        std::shared_ptr<kit::ViewController>(pending),
                                                        std::shared_ptr<kit::ViewController>(myEvents),
                                                        std::shared_ptr<kit::ViewController>(shared)}) {
        auto navigation = std::make_shared<kit::NavigationController>(screen);
        // Making a plain navigation controller the window's root means the screen is shown with no
        // side menu container around it.
        kit::Application::shared().window().setRootViewController(navigation);
        ASSERT_TRUE(waitUntilTouchable());
        kit::BarButtonItem& button = *screen->navigationItem().leftBarButtonItems().at(0);
        EXPECT_EQ(button.target(), nullptr);
        EXPECT_TRUE(button.actionName().empty());
        EXPECT_FALSE(button.press()) << "the button does nothing";
        EXPECT_FALSE(hasPanRecognizer(screen->view()));
        // Here the pan is expected to fail, with a reason saying that nothing on the view responds
        // to it.
        EXPECT_EQ(user.pan(screen->view(), {200, 0}).error().reason, "nothing_to_pan");
    }
}

TEST_F(NavigationTest, ATransitionWhoseScreenLandsLaterLeavesThePersonWhereTheyAre)
{
    logIn();
    kit::ViewController* front = user.visibleScreen();
    auto table = std::make_shared<kit::TransitionTable>();
    addPendingTransition(*table, "fromMainToNewEvent");
    front->setTransitionTable(table);
    // Capturing starts just before the segue, so login messages do not count towards the single
    // line expected below.
    base::LogCapture capture;
    front->performSegue("fromMainToNewEvent");
    // Settling first gives a late push or alert the chance to appear before its absence is
    // checked.
    settle();
    EXPECT_EQ(user.visibleScreen(), front);
    EXPECT_EQ(user.navigationStack().size(), 1u);
    EXPECT_EQ(user.presentedAlert(), nullptr);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_THAT(capture.lines()[0], ::testing::HasSubstr("fromMainToNewEvent"));
}

}
