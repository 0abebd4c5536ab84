/*
 * Drives the one shared Application through launch, teardown and its services, and checks what
 * outsiders see. The ControllerTest fixture resets that object before and after each test, so
 * state set in one test does not reach the next. Launch order is read from the fixture's journal,
 * into which the delegate, the screen factory and the recording screens all write. Object
 * lifetimes are checked with weak pointers and with a flag written by a destructor, and render
 * events with two renderers that must hear the same things.
 */
#include "ControllerTestSupport.h"

#include "kit/ApplicationMain.h"
#include "kit/LocationManager.h"
#include "kit/PositionSource.h"
#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/RunLoop.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace kit::testing {
namespace {

using ApplicationTest = ControllerTest;

TEST_F(ApplicationTest, IgnoringTouchesIsCounted)
{
    Application& app = Application::shared();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    // The depth goes 1, 2, 1, 0 over these calls, so code that overlaps with other code cannot
    // turn touches back on too early.
    app.endIgnoringInteractionEvents();
    EXPECT_TRUE(app.isIgnoringInteractionEvents()) << "two begins and one end still ignore";
    app.endIgnoringInteractionEvents();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
}

// The same in every build: the sanitizer run builds for debugging, and must show it too.
TEST_F(ApplicationTest, AnEndWithoutABeginIsLoggedAndIgnored)
{
    Application& app = Application::shared();
    // The capture has to exist before the stray end so that it holds that line. ElementsAre with
    // one matcher also demands that nothing else was logged.
    base::LogCapture capture;
    app.endIgnoringInteractionEvents();
    EXPECT_THAT(capture.lines(), ElementsAre(::testing::HasSubstr("without a matching")));
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    // The stray end left no debt: one begin ignores again, one end ends it.
    app.beginIgnoringInteractionEvents();
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    app.endIgnoringInteractionEvents();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
}

TEST_F(ApplicationTest, TheStatusBarViewIsFoundUnderItsKey)
{
    Application& app = Application::shared();
    std::any value = app.value("statusBar");
    // The pointer form of any_cast gives null for another stored type instead of throwing. The
    // type must match exactly, so the value has to be held as View*.
    View** statusBar = std::any_cast<View*>(&value);
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(*statusBar, &app.statusBarView());
    EXPECT_EQ((*statusBar)->frame(), Rect(0, 0, 375, 20));
    EXPECT_FALSE(app.value("noSuchKey").has_value());
    // The text is wrapped in std::string because any_cast finds a value only under its exact type,
    // and the cast below would throw for a bare literal.
    app.setValue(std::string("x"), "other");
    EXPECT_EQ(std::any_cast<std::string>(app.value("other")), "x");
}

// Keeps a reference to the fixture's journal. That holds because TearDown resets the application
// while the fixture's members are still alive.
class LaunchRecorder : public ApplicationDelegate {
public:
    explicit LaunchRecorder(Journal& journal) : m_journal(journal) {}
    bool didFinishLaunching(Application&, const LaunchOptions&) override
    {
        m_journal.push_back(std::string("didFinishLaunching window:") + (window() ? "yes" : "no"));
        return true;
    }

private:
    Journal& m_journal;
};

TEST_F(ApplicationTest, ApplicationMainLaunchesThenShowsTheInitialScreenThenRunsTheLoop)
{
    Application& app = Application::shared();
    app.setInitialViewControllerFactory([this] {
        journal.push_back("initial screen made");
        auto navigation = std::make_shared<NavigationController>(screen("Login"));
        navigation->setNavigationBarHidden(true, Animated::no);
        return navigation;
    });
    // The third argument makes the delegate and the fourth takes the place of the main loop. This
    // one returns at once, so applicationMain returns too.
    int result = applicationMain(0, nullptr, [this] { return std::make_unique<LaunchRecorder>(journal); },
                                 [this](Application& application) {
                                     journal.push_back(std::string("loop, key window:") + (application.keyWindow() ? "yes" : "no"));
                                 });
    EXPECT_EQ(result, 0);
    // The window exists before the delegate is called, and the factory runs after the delegate.
    // Making the screen loads nothing: loadView comes only once the window shows it.
    EXPECT_THAT(journal, ElementsAre("didFinishLaunching window:yes", "initial screen made", "Login.loadView",
                                     "Login.viewDidLoad", "Login.viewWillAppear", "Login.viewDidAppear", "loop, key window:yes"));
    auto* navigation = dynamic_cast<NavigationController*>(app.window().rootViewController().get());
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->view().isDescendantOf(app.window()));
}

// A screen whose location manager is still registered when the window closes (the map):
// it must be gone before the location service is, or its manager reaches freed memory.
class LocatingScreen : public ViewController {
public:
    explicit LocatingScreen(std::shared_ptr<bool> serviceAliveAtEnd) : m_serviceAliveAtEnd(std::move(serviceAliveAtEnd)) {}
    // Runs before the members are destroyed, so the manager still exists when the flag is written
    // and goes right after it.
    ~LocatingScreen() override { *m_serviceAliveAtEnd = Application::shared().locationService().positionSource() != nullptr; }

    LocationManager manager;

private:
    std::shared_ptr<bool> m_serviceAliveAtEnd;
};

TEST_F(ApplicationTest, ResetLetsTheScreensAndTheDelegateGoBeforeTheServicesTheyUse)
{
    Application& app = Application::shared();
    // A source that is set is the sign of a service not yet torn down, which the screen's
    // destructor looks for.
    app.locationService().setPositionSource(std::make_shared<FixedPositionSource>(LocationService::defaultPlace));
    // Starts as false, so a destructor that never ran fails the check as well.
    auto serviceAliveAtEnd = std::make_shared<bool>(false);
    // A weak pointer watches the screen without keeping it alive. A shared one would outlast the
    // reset and defeat the test.
    std::weak_ptr<ViewController> shown;
    app.setInitialViewControllerFactory([&] {
        auto screen = std::make_shared<LocatingScreen>(serviceAliveAtEnd);
        screen->manager.startUpdatingLocation();
        shown = screen;
        return std::make_shared<NavigationController>(screen);
    });
    EXPECT_EQ(applicationMain(0, nullptr, [this] { return std::make_unique<LaunchRecorder>(journal); },
                              [](Application& application) {
                                  // A second screen is presented on top so that the reset has to
                                  // let go of a presentation too, not just of the root.
                                  application.window().rootViewController()->present(std::make_shared<ViewController>(), Animated::no);
                              }),
              0);
    // The screen must still be alive here, or finding it gone after the reset would prove nothing.
    ASSERT_FALSE(shown.expired());

    // TearDown resets once more, so a reset of an already emptied application has to work.
    app.reset();
    EXPECT_TRUE(shown.expired()) << "the window let its screens go, presented ones included";
    EXPECT_TRUE(*serviceAliveAtEnd) << "the location service was still set up when the screen went";
    EXPECT_EQ(app.delegate(), nullptr);
}

TEST_F(ApplicationTest, ApplicationMainRunsTheMainLoopUntilItStops)
{
    Application::shared().setInitialViewControllerFactory([this] { return screen("Login"); });
    // Posted before the loop starts, so the stop is already waiting when the loop runs. Without it
    // applicationMain would not come back.
    RunLoop::main().post([] { RunLoop::main().stop(); });
    EXPECT_EQ(applicationMain(0, nullptr, {}), 0);
}

class RecordingRenderer : public Renderer {
public:
    void presented(ViewController&, ViewController&) override { events.push_back("presented"); }
    void dismissed(ViewController&, ViewController&) override { events.push_back("dismissed"); }
    void navigationChanged(NavigationController& navigation) override
    {
        events.push_back("navigation " + std::to_string(navigation.viewControllers().size()));
    }
    void interactionIgnoringChanged(bool ignoring) override { events.push_back(ignoring ? "ignoring" : "not ignoring"); }
    void statusBarChanged(View&) override { events.push_back("status bar"); }
    std::vector<std::string> events;
};

TEST_F(ApplicationTest, EveryRendererIsToldOfPresentationsNavigationTouchesAndTheStatusBar)
{
    // Locals go in reverse order, so both subscriptions end before the renderers they were made
    // for.
    RecordingRenderer first;
    RecordingRenderer second;
    auto firstSubscription = Application::shared().renderHub().subscribe(first);
    auto secondSubscription = Application::shared().renderHub().subscribe(second);
    auto navigation = std::make_shared<NavigationController>(screen("A"));
    show(navigation);
    // Drops what showing the root caused, so both lists begin with the push.
    first.events.clear();
    second.events.clear();

    navigation->pushViewController(screen("B"), Animated::yes);
    navigation->setNavigationBarHidden(true, Animated::no);
    navigation->present(screen("C"), Animated::yes);
    navigation->dismiss(Animated::yes);
    Application::shared().beginIgnoringInteractionEvents();
    Application::shared().beginIgnoringInteractionEvents();
    Application::shared().endIgnoringInteractionEvents();
    Application::shared().endIgnoringInteractionEvents();
    Application::shared().statusBarView().setBackgroundColor(Color::rgb(0.25, 0.75, 0.96));

    // Hiding the bar reports the navigation again with the depth still 2. Of the four touch calls
    // only the first begin and the last end count, as the depth leaves 0 and returns to it.
    std::vector<std::string> expected{"navigation 2", "navigation 2", "presented", "dismissed", "ignoring", "not ignoring", "status bar"};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    secondSubscription.cancel();
    navigation->popViewController(Animated::no);
    EXPECT_EQ(first.events.back(), "navigation 1");
    EXPECT_EQ(second.events.back(), "status bar") << "a cancelled subscription hears nothing";
}

}
}
