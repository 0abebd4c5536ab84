/*
 * Drives view controllers, modal presentations and segues through the calls a screen itself makes,
 * then checks the results. Recording screens append their callbacks to a shared journal, so most
 * order checks compare that journal with an exact list, and a test clears it first when only a
 * later step matters. Refusals are read from captured log lines, and completions need the main run
 * loop to turn before they arrive. The transition tests put a source screen in a navigation stack
 * and give it a table whose factory stores the destination it builds, so a test can inspect a
 * screen it never created itself.
 */
#include "ControllerTestSupport.h"

#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/RunLoop.h"
#include "kit/TransitionTable.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace kit::testing {
namespace {

using ViewControllerTest = ControllerTest;

TEST_F(ViewControllerTest, TheViewLoadsOnFirstAccessAndOnlyOnce)
{
    // Making the screen must touch nothing: the empty journal shows that construction alone runs
    // no callback, so the two entries below can only come from view().
    auto a = screen("A");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(journal.empty());
    View& first = a->view();
    View& second = a->view();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_THAT(journal, ElementsAre("A.loadView", "A.viewDidLoad"));
    // The view is already phone sized although the screen was never put in a window.
    EXPECT_EQ(first.frame(), Rect(0, 0, 375, 667));
}

TEST_F(ViewControllerTest, ALayoutBuilderMakesTheRootView)
{
    auto a = std::make_shared<ViewController>();
    auto layout = std::make_shared<View>(Rect(0, 0, 375, 600));
    int builds = 0;
    // The builder returns the same layout object each time, so comparing addresses could not
    // reveal a second build; the counter does.
    a->setLayoutBuilder([&](ViewController&) {
        ++builds;
        return layout;
    });
    EXPECT_EQ(&a->view(), layout.get());
    a->view();
    EXPECT_EQ(builds, 1);
}

TEST_F(ViewControllerTest, PresentingAndDismissingFullScreenCallBackInThePlatformsOrder)
{
    auto a = screen("A");
    show(a);
    auto b = screen("B");
    a->present(b, Animated::yes);
    // A is told it will leave before B even loads its view, and the two did-callbacks come only
    // after both will-callbacks. ElementsAre also fails on an extra or missing entry.
    EXPECT_THAT(journal, ElementsAre("A.viewWillDisappear", "B.loadView", "B.viewDidLoad", "B.viewWillAppear",
                                     "A.viewDidDisappear", "B.viewDidAppear"));
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), a.get());

    journal.clear();
    b->dismiss(Animated::yes);
    EXPECT_THAT(journal, ElementsAre("B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"));
    // Both ends of the link are cleared, though the dismissal was asked of the presented screen
    // and not of the presenter.
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, APresentationOverTheCurrentContextLeavesThePresenterAlone)
{
    auto a = screen("A");
    show(a);
    auto b = screen("B");
    // The style goes in before present, which is when it decides who gets callbacks. The journal
    // then holds no A entry at all, since A stays visible underneath.
    b->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    a->present(b, Animated::yes);
    b->dismiss(Animated::yes);
    EXPECT_THAT(journal, ElementsAre("B.loadView", "B.viewDidLoad", "B.viewWillAppear", "B.viewDidAppear",
                                     "B.viewWillDisappear", "B.viewDidDisappear"));
}

TEST_F(ViewControllerTest, ASecondPresentationWhileOneIsShownIsLoggedAndIgnored)
{
    auto a = screen("A");
    show(a);
    auto b = screen("B");
    auto c = screen("C");
    a->present(b, Animated::yes);
    // Capturing starts after the first, legitimate presentation, so the single line expected below
    // belongs to the refused one.
    base::LogCapture capture;
    bool completed = false;
    a->present(c, Animated::yes, [&] { completed = true; });
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_FALSE(c->isViewLoaded());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_THAT(capture.lines()[0], ::testing::HasSubstr("already presenting"));
    // Completions are queued, so a false flag proves nothing until the queue has been drained.
    // After this turn it shows that a refused presentation drops its completion.
    RunLoop::main().runPending();
    EXPECT_FALSE(completed);
}

TEST_F(ViewControllerTest, PresentingFromAScreenOutsideTheWindowIsRefused)
{
    // Neither screen is passed to show, so A has no place in the window and the request has
    // nowhere to appear.
    auto a = screen("A");
    auto b = screen("B");
    base::LogCapture capture;
    a->present(b, Animated::yes);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_THAT(capture.lines(), ::testing::Contains(::testing::HasSubstr("not in the window hierarchy")));
}

TEST_F(ViewControllerTest, CompletionsRunLaterOnTheRunLoop)
{
    auto a = screen("A");
    show(a);
    bool presented = false;
    bool dismissed = false;
    a->present(screen("B"), Animated::yes, [&] { presented = true; });
    // The presentation is in place when present returns, but its completion still waits for the
    // run loop. Code after the call can therefore rely on running before the completion.
    EXPECT_FALSE(presented);
    // The wait also keeps the captured flag alive until the lambda has used it; the same holds for
    // the dismissal below.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return presented; }, 2s));
    a->dismiss(Animated::yes, [&] { dismissed = true; });
    EXPECT_FALSE(dismissed);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return dismissed; }, 2s));
}

TEST_F(ViewControllerTest, AScreenInsideANavigationStackSeesWhatItsStackPresents)
{
    auto a = screen("A");
    auto navigation = std::make_shared<NavigationController>(a);
    show(navigation);
    auto b = screen("B");
    // The request is made on the inner screen but carried out by the stack around it. That is why
    // B names the stack as its presenter, while A still reports B as presented.
    a->present(b, Animated::yes);
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(navigation->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), navigation.get());
    EXPECT_EQ(navigation->visibleViewController(), b.get());
}

TEST_F(ViewControllerTest, AContainerForwardsItsAppearanceToTheChildItShows)
{
    auto container = std::make_shared<FrontContainer>();
    auto front = screen("Front");
    auto rear = screen("Rear");
    container->addChild(rear);
    container->setFront(front);
    // Clearing here drops whatever adding the children recorded, so the list below covers only the
    // window showing the container. Rear is a child too, yet gets no callback because it is not in
    // front.
    journal.clear();
    Application::shared().window().setRootViewController(container);
    Application::shared().window().makeKeyAndVisible();
    EXPECT_THAT(journal, ElementsAre("Front.viewWillAppear", "Front.viewDidAppear"));
    EXPECT_EQ(front->presentationContext().presentedViewController(), nullptr);
    EXPECT_EQ(&front->presentationContext(), container.get());
}

TEST_F(ViewControllerTest, DismissingAPresentationTakesAwayWhatItPresents)
{
    auto a = screen("A");
    show(a);
    auto b = screen("B");
    auto c = screen("C");
    // Builds the chain A, B, C without animation, so that one dismissal from A has two levels to
    // take down.
    a->present(b, Animated::no);
    b->present(c, Animated::no);
    EXPECT_EQ(b->presentedViewController(), c.get());
    journal.clear();
    a->dismiss(Animated::yes);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    // C is still held by the local pointer, so its view can be asked; what must be gone is its
    // place in the window.
    EXPECT_FALSE(c->view().isDescendantOf(Application::shared().window()));
    EXPECT_EQ(a->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(journal.back(), "A.viewDidAppear");
}

// Lets a test run code from inside the did-appear callback, while the dismissal that caused it is
// still on the call stack.
class MovingOnScreen : public ViewController {
public:
    std::function<void()> onDidAppear;

protected:
    void viewDidAppear(Animated) override
    {
        if (onDidAppear)
            onDidAppear();
    }
};

TEST_F(ViewControllerTest, AScreenThatReplacesTheRootWhenItReappearsLeavesNothingDangling)
{
    auto login = std::make_shared<MovingOnScreen>();
    auto replacement = screen("Main");
    {
        // The inner scope drops the test's own pointer to the stack, which leaves the window's
        // side to keep it alive. Replacing the root later can then really release the stack in
        // mid-dismissal, while login survives through its local pointer.
        auto navigation = std::make_shared<NavigationController>(login);
        show(navigation);
    }
    // A renderer reads the presenter after the dismissal, as the shell does to redraw.
    struct TitleReader : Renderer {
        // The starting text differs from the expected title, so the last check also fails if the
        // renderer is never called.
        std::string presenterTitle = "unread";
        void dismissed(ViewController& presenter, ViewController&) override { presenterTitle = presenter.title(); }
    } reader;
    // Declared after the reader, the subscription is destroyed before it, so the hub does not
    // outlast the object it calls.
    auto subscription = Application::shared().renderHub().subscribe(reader);
    auto form = screen("NewUser");
    login->present(form, Animated::yes);
    // Set only after the form is up, so login's first appearance does not fire it; the
    // reappearance during the dismissal does.
    login->onDidAppear = [&] { Application::shared().window().setRootViewController(replacement); };
    form->dismiss(Animated::yes);
    EXPECT_EQ(Application::shared().window().rootViewController(), replacement);
    EXPECT_EQ(replacement->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(login->navigationController(), nullptr) << "the old stack is gone";
    EXPECT_EQ(reader.presenterTitle, "");
}

// Transitions -----------------------------------------------------------------------------

class TransitionTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        source = screen("Source");
        navigation = std::make_shared<NavigationController>(source);
        show(navigation);
    }

    // The factory stores its product in made before handing it over. So made stays null until a
    // segue builds a destination, and each later segue overwrites it.
    std::shared_ptr<TransitionTable> tableWith(const std::string& identifier, TransitionKind kind)
    {
        auto table = std::make_shared<TransitionTable>();
        table->add(identifier, kind, [this] { return made = screen("Destination"); });
        return table;
    }

    std::shared_ptr<RecordingScreen> source;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<RecordingScreen> made;
};

struct KindCase {
    const char* name;
    TransitionKind kind;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name instead
    // of the raw bytes.
    friend void PrintTo(const KindCase& kindCase, std::ostream* out) { *out << kindCase.name; }
};

class TransitionKindTest : public TransitionTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TransitionKindTest, TheSourcePreparesBeforeTheDestinationLoads)
{
    source->setTransitionTable(tableWith("fromSourceToDestination", GetParam().kind));
    source->performSegue("fromSourceToDestination");
    ASSERT_TRUE(made);
    // The destination already exists while prepare runs, but its view does not. Prepare can thus
    // set properties that viewDidLoad will read.
    EXPECT_FALSE(source->destinationLoadedWhenPrepared);
    EXPECT_THAT(source->preparedIdentifiers, ElementsAre("fromSourceToDestination"));
    auto prepared = std::find(journal.begin(), journal.end(), "Source.prepare fromSourceToDestination");
    auto loaded = std::find(journal.begin(), journal.end(), "Destination.loadView");
    // Both entries must be found before they are compared: a missing loadView would be end(),
    // which is greater than a found position and would pass the order check.
    ASSERT_NE(prepared, journal.end());
    ASSERT_NE(loaded, journal.end());
    EXPECT_LT(prepared, loaded);
    EXPECT_EQ(made->appearanceState(), AppearanceState::appeared);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TransitionKindTest,
                         ::testing::Values(KindCase{"push", TransitionKind::push}, KindCase{"present", TransitionKind::present},
                                           KindCase{"replaceRoot", TransitionKind::replaceRoot}),
                         [](const auto& kindCase) { return std::string(kindCase.param.name); });

TEST_F(TransitionTest, EachKindShowsTheDestinationWhereItBelongs)
{
    source->setTransitionTable(tableWith("push", TransitionKind::push));
    source->performSegue("push");
    EXPECT_EQ(navigation->topViewController(), made.get());

    // A copy is needed because the next segue reassigns made, while the pushed screen has to stay
    // the source of the two that follow.
    auto pushed = made;
    pushed->setTransitionTable(tableWith("present", TransitionKind::present));
    pushed->performSegue("present");
    EXPECT_EQ(navigation->presentedViewController(), made.get());
    // Clears the modal screen, so the root replacement starts from a plain stack.
    made->dismiss(Animated::no);

    pushed->setTransitionTable(tableWith("replace", TransitionKind::replaceRoot));
    pushed->performSegue("replace");
    EXPECT_EQ(Application::shared().window().rootViewController(), made);
}

TEST_F(TransitionTest, APushWithoutANavigationStackPresents)
{
    auto alone = screen("Alone");
    // Takes over the window from the stack made in SetUp, leaving a source with no navigation
    // controller to push onto.
    show(alone);
    alone->setTransitionTable(tableWith("next", TransitionKind::push));
    alone->performSegue("next");
    EXPECT_EQ(alone->presentedViewController(), made.get());
}

TEST_F(TransitionTest, ACustomTransitionHandsTheSegueToItsFunction)
{
    auto table = std::make_shared<TransitionTable>();
    std::string performed;
    table->addCustom("fromSourceToFront", [this] { return made = screen("Front"); },
                     [&](Segue& segue) { performed = segue.identifier() + " " + (segue.destinationAs<RecordingScreen>()->name()); });
    source->setTransitionTable(table);
    source->performSegue("fromSourceToFront");
    EXPECT_EQ(performed, "fromSourceToFront Front");
    EXPECT_THAT(source->preparedIdentifiers, ElementsAre("fromSourceToFront"));
}

TEST_F(TransitionTest, ACustomTransitionWithoutADestinationRunsPrepareAndItsStepAndShowsNothing)
{
    struct Told : Renderer {
        int transitions = 0;
        void transitionTaken(ViewController&, const std::string&, ViewController&) override { ++transitions; }
    } told;
    auto subscription = Application::shared().renderHub().subscribe(told);
    auto table = std::make_shared<TransitionTable>();
    int performed = 0;
    // The empty factory means no destination, so the step must cope with a null one. Prepare still
    // runs, but the stack keeps its single screen.
    table->addCustom("fromSourceToLater", {}, [&](Segue& segue) {
        EXPECT_EQ(segue.destination(), nullptr);
        ++performed;
    });
    source->setTransitionTable(table);
    source->performSegue("fromSourceToLater");
    EXPECT_EQ(performed, 1);
    EXPECT_THAT(source->preparedIdentifiers, ElementsAre("fromSourceToLater"));
    EXPECT_EQ(told.transitions, 0) << "no screen changes, so no renderer is told";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(TransitionTest, TheSenderReachesPrepare)
{
    struct Handing : ViewController {
        std::any seen;
        void prepare(Segue&, const std::any& sender) override { seen = sender; }
    };
    auto handing = std::make_shared<Handing>();
    handing->setTransitionTable(tableWith("next", TransitionKind::push));
    navigation->pushViewController(handing, Animated::no);
    handing->performSegue("next", 42);
    // Checked first because any_cast throws on an empty any, and also when the type differs: the
    // 42 must arrive as an int.
    ASSERT_TRUE(handing->seen.has_value());
    EXPECT_EQ(std::any_cast<int>(handing->seen), 42);
}

TEST_F(TransitionTest, AnUnknownIdentifierIsReportedAndChangesNothing)
{
    source->setTransitionTable(tableWith("known", TransitionKind::push));
    base::LogCapture capture;
    source->performSegue("fromSourceToNowhere");
    // A null made shows the factory was never called, so the identifier is looked up before
    // anything is built or prepared.
    EXPECT_FALSE(made);
    EXPECT_THAT(navigation->viewControllers().size(), 1u);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_THAT(capture.lines()[0], ::testing::HasSubstr("fromSourceToNowhere"));
    EXPECT_TRUE(source->preparedIdentifiers.empty());
}

TEST_F(TransitionTest, ATableRegisteredForTheClassServesEveryScreenOfIt)
{
    // The source has no table of its own here, so the segue can only be found through the type of
    // its class.
    Application::shared().registerTransitions(typeid(RecordingScreen), tableWith("byClass", TransitionKind::push));
    source->performSegue("byClass");
    EXPECT_EQ(navigation->topViewController(), made.get());
}

TEST_F(TransitionTest, ARowTiedToATransitionTakesIt)
{
    auto table = tableWith("fromSourceToDetail", TransitionKind::push);
    table->tieRow("resultTable", "fromSourceToDetail");
    source->setTransitionTable(table);
    // The result tells the caller whether the row was tied to a transition. An untied row returns
    // false and leaves the stack for the second call to change.
    EXPECT_FALSE(source->performRowTransition("otherTable"));
    EXPECT_TRUE(source->performRowTransition("resultTable"));
    EXPECT_EQ(navigation->topViewController(), made.get());
}

}
}
