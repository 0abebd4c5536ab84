/*
 * Checks a navigation controller as a stack of screens: which screen is on show, in what order the
 * screens hear of their appearance, and what the bar offers. Screens write their callbacks to a
 * shared journal, and show() puts the stack on screen and leaves that journal empty, so later
 * entries come from the step under test. Tests about the bar or off-screen work skip show(), since
 * the bar's state can be read without a window. The last test pushes from inside an appearance
 * callback, while the stack is still coming on screen.
 */
#include "ControllerTestSupport.h"

#include "base/Log.h"
#include "kit/NavigationController.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace kit::testing {
namespace {

class NavigationControllerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Kept by the fixture as the root, so tests can compare it with what the stack reports
        // after pushes and pops.
        a = screen("A");
        navigation = std::make_shared<NavigationController>(a);
    }

    std::shared_ptr<RecordingScreen> a;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(NavigationControllerTest, ShowingTheStackShowsOnlyItsTop)
{
    auto b = screen("B");
    navigation->pushViewController(b, Animated::no);
    EXPECT_TRUE(journal.empty()) << "nothing loads or appears off screen";
    show(navigation);
    Application::shared().reset();
    navigation = std::make_shared<NavigationController>(a = screen("A2"));
    navigation->pushViewController(b = screen("B2"), Animated::no);
    // The window is set up by hand here because show() would clear the very callbacks this test
    // wants to read.
    Application::shared().window().setRootViewController(navigation);
    Application::shared().window().makeKeyAndVisible();
    // A2 is in the stack below B2 but leaves no entry, not even a load: a covered screen gets its
    // view only when it is needed.
    EXPECT_THAT(journal, ElementsAre("B2.loadView", "B2.viewDidLoad", "B2.viewWillAppear", "B2.viewDidAppear"));
    EXPECT_FALSE(a->isViewLoaded());
}

TEST_F(NavigationControllerTest, PushAndPopCallBackInThePlatformsOrder)
{
    show(navigation);
    auto b = screen("B");
    navigation->pushViewController(b, Animated::yes);
    // The outgoing screen hears first, and the new view loads only after that. Both "will" calls
    // come before both "did" calls.
    EXPECT_THAT(journal, ElementsAre("A.viewWillDisappear", "B.loadView", "B.viewDidLoad", "B.viewWillAppear",
                                     "A.viewDidDisappear", "B.viewDidAppear"));
    journal.clear();
    EXPECT_EQ(navigation->popViewController(Animated::yes), b);
    // A's view was loaded by the first show, so coming back adds no load entries.
    EXPECT_THAT(journal, ElementsAre("B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"));
}

TEST_F(NavigationControllerTest, TheStackKnowsItsScreensAndTheyKnowTheirStack)
{
    show(navigation);
    auto b = screen("B");
    auto c = screen("C");
    navigation->pushViewController(b, Animated::no);
    navigation->pushViewController(c, Animated::no);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_EQ(navigation->topViewController(), c.get());
    EXPECT_EQ(c->navigationController(), navigation.get());
    EXPECT_EQ(c->parent(), navigation.get());
    EXPECT_TRUE(c->view().isDescendantOf(navigation->view()));
    EXPECT_FALSE(b->view().isDescendantOf(navigation->view())) << "only the top is on screen";

    // The popped screens come back in stack order, lowest first, and the root is not among them.
    auto popped = navigation->popToRootViewController(Animated::no);
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0], b);
    EXPECT_EQ(popped[1], c);
    EXPECT_EQ(c->navigationController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), a.get());
    EXPECT_EQ(navigation->popViewController(Animated::no), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, ReplacingTheStackChangesTheScreenShown)
{
    show(navigation);
    auto b = screen("B");
    // The callbacks match those of a push, but A leaves the stack altogether and so loses its link
    // to the controller.
    navigation->setViewControllers({b}, Animated::no);
    EXPECT_THAT(journal, ElementsAre("A.viewWillDisappear", "B.loadView", "B.viewDidLoad", "B.viewWillAppear",
                                     "A.viewDidDisappear", "B.viewDidAppear"));
    EXPECT_EQ(a->navigationController(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(NavigationControllerTest, PushingAScreenThatIsAlreadyShownIsIgnored)
{
    show(navigation);
    // Must exist before the push, so that it catches the one line the refused push logs.
    base::LogCapture capture;
    navigation->pushViewController(a, Animated::no);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(NavigationControllerTest, TheBarShowsTheTopScreensItemAndABackButton)
{
    auto b = screen("B");
    auto save = BarButtonItem::withTitle("Save", BarButtonItemStyle::done);
    b->navigationItem().setRightBarButtonItem(save);
    navigation->pushViewController(b, Animated::no);

    // This is a copy of the bar's state at this moment; the checks further down call
    // navigationBar() again to see later changes.
    NavigationBarState bar = navigation->navigationBar();
    EXPECT_FALSE(bar.hidden);
    EXPECT_EQ(bar.title, "B");
    // With no back item set, the button takes the title of the screen beneath.
    EXPECT_EQ(bar.backButtonTitle, "A");
    ASSERT_EQ(bar.rightItems.size(), 1u);
    EXPECT_EQ(bar.rightItems[0], save);

    // The back item belongs to the screen one returns to, so it is set on A although B is on top.
    // Hiding the button, below, is B's own choice.
    a->navigationItem().setBackBarButtonItem(BarButtonItem::withTitle("Volver", BarButtonItemStyle::plain));
    EXPECT_EQ(navigation->navigationBar().backButtonTitle, "Volver");
    b->navigationItem().setHidesBackButton(true);
    EXPECT_EQ(navigation->navigationBar().backButtonTitle, std::nullopt);
    navigation->popViewController(Animated::no);
    EXPECT_EQ(navigation->navigationBar().backButtonTitle, std::nullopt) << "the root has no back button";
}

TEST_F(NavigationControllerTest, TheBarCanBeHiddenAndShownAgain)
{
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    navigation->setNavigationBarHidden(true, Animated::yes);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->navigationBar().hidden);
    navigation->setNavigationBarHidden(false, Animated::no);
    EXPECT_FALSE(navigation->navigationBar().hidden);
}

TEST_F(NavigationControllerTest, ThePersonsBackButtonPopsOnlyWhenTheBarShowsIt)
{
    show(navigation);
    navigation->pushViewController(screen("B"), Animated::no);
    navigation->setNavigationBarHidden(true, Animated::no);
    // A hidden bar has no button to press, so the call reports false and both screens stay.
    EXPECT_FALSE(navigation->backButtonPressed());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    navigation->setNavigationBarHidden(false, Animated::no);
    EXPECT_TRUE(navigation->backButtonPressed());
    EXPECT_EQ(navigation->topViewController(), a.get());
}

// Pushes its next screen from within its own viewWillAppear, before its appearance has finished.
// It has to be inside a navigation stack whenever next is set, because it pushes through its own
// controller.
class PushingOnAppear : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    std::shared_ptr<ViewController> next;

protected:
    void viewWillAppear(Animated animated) override
    {
        RecordingScreen::viewWillAppear(animated);
        // Taking next out before pushing makes this happen once; a later appearance finds it empty
        // and pushes nothing.
        if (auto pushed = std::exchange(next, nullptr))
            navigationController()->pushViewController(pushed, Animated::no);
    }
};

TEST_F(NavigationControllerTest, AScreenPushedWhileTheStackComesOnScreenAppearsWithIt)
{
    auto root = std::make_shared<PushingOnAppear>("Root", journal);
    auto pushed = screen("Pushed");
    root->next = pushed;
    show(std::make_shared<NavigationController>(root));
    // The root must not be left halfway through appearing: the pushed screen ends as the visible
    // one and the root as gone.
    EXPECT_EQ(pushed->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(root->appearanceState(), AppearanceState::disappeared);
}

}
}
