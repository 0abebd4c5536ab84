// The navigation bar's back and bar buttons and a search bar, operated on the canvas
// through the user driver.

#include "ShellTestSupport.h"

#include "shell/NavigationBar.h"

#include "kit/BarButtonItem.h"
#include "kit/NavigationController.h"
#include "kit/SearchBar.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Operates a navigation bar and a search bar by clicks at screen points and checks the effects on
// the navigation stack, on a counter and on a delegate's log. Bar items have no fixed positions in
// these tests: itemCentre() probes along the bar until it hits the wanted item, and the click goes
// to that item's centre. The search bar lies at a known frame, so it is clicked by number. Both
// tests also send input that must have no effect.
std::shared_ptr<kit::ViewController> titledScreen(const std::string& title)
{
    auto screen = std::make_shared<kit::ViewController>();
    screen->setView(std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667)));
    screen->navigationItem().setTitle(title);
    return screen;
}

// Keeps each reported text in order, repeats included, so a test sees every step of the typing and
// not just the final text.
class SearchLog : public kit::SearchBarDelegate {
public:
    void textDidChange(kit::SearchBar&, const std::string& text) override { texts.push_back(text); }
    void searchButtonClicked(kit::SearchBar&) override { ++searches; }
    std::vector<std::string> texts;
    int searches = 0;
};

class CanvasBarsTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasBarsTest()
    {
        kit::Application::shared().reset();
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    ~CanvasBarsTest() override { kit::Application::shared().reset(); }

    // The centre of the bar's item (null: the back button), on the screen.
    kit::Point itemCentre(const kit::BarButtonItemPtr& item)
    {
        // The bar is laid out anew on each call, so the answer fits the screen that is on top at
        // that moment.
        shell::NavigationBar bar(navigation->navigationBar());
        // Probes run along y 42 from x 4 to 374 in steps of 2, so an item wider than 2 points on
        // that line is hit.
        for (kit::Point probe{4, 42}; probe.x < 375; probe.x += 2) {
            // An empty result means nothing is at the probe, while a result whose item is null is
            // the back button. Both must be checked, or a search for the back button would accept
            // a gap.
            auto found = bar.itemAt({probe.x, probe.y});
            if (found && found->item == item)
                return {found->frame.center().x(), found->frame.center().y()};
        }
        // The failure is recorded without leaving the test, and the caller gets the point (0, 0).
        ADD_FAILURE() << "no such item on the bar";
        return {};
    }

    // Before the screens, so that it outlives the search bar that reports to it.
    SearchLog log;
    kit::Window& window = kit::Application::shared().window();
    // Declared before `navigation`, whose initialiser takes it as the root screen.
    std::shared_ptr<kit::ViewController> first = titledScreen("Events");
    std::shared_ptr<kit::NavigationController> navigation = std::make_shared<kit::NavigationController>(first);
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(CanvasBarsTest, TheBackButtonPopsAndABarButtonRunsItsActionUnlessTouchesAreIgnored)
{
    int maps = 0;
    auto second = titledScreen("Detail");
    auto map = kit::BarButtonItem::withTitle("Map", kit::BarButtonItemStyle::plain, [&] { ++maps; });
    second->navigationItem().setRightBarButtonItem(map);
    navigation->pushViewController(second, kit::Animated::no);
    // The push is waited for even without animation, as the bar shows the Detail screen's items
    // only when that screen is on top.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return navigation->topViewController() == second.get(); }, 2s));

    shelltest::click(canvas, itemCentre(map));
    EXPECT_EQ(maps, 1);

    // The position is kept for the last click of the test. By then the root screen has no back
    // button, and looking it up again would record a failure.
    kit::Point back = itemCentre(nullptr);
    // Until the matching end call, clicks on both the back button and "Map" must be refused,
    // leaving the count at 1 and Detail on top.
    kit::Application::shared().beginIgnoringInteractionEvents();
    shelltest::click(canvas, back);
    shelltest::click(canvas, itemCentre(map));
    EXPECT_EQ(maps, 1);
    EXPECT_TRUE(canvas.isShowingRefusal());
    kit::Application::shared().endIgnoringInteractionEvents();
    EXPECT_EQ(navigation->topViewController(), second.get());

    shelltest::click(canvas, back);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return navigation->topViewController() == first.get(); }, 2s));
    shelltest::click(canvas, back);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the root screen shows no back button";
}

TEST_F(CanvasBarsTest, ASearchBarTakesTheClickTheKeysAndTheReturnAndShowsItsText)
{
    auto bar = std::make_shared<kit::SearchBar>(kit::Rect(0, 64, 375, 56));
    bar->setPlaceholder("Search users");
    // The delegate is a plain pointer, so the log must live as long as the bar can report to it.
    bar->setDelegate(&log);
    first->view().addSubview(bar);
    // This image shows the placeholder and is the baseline for the pixel comparison at the end.
    QImage empty = canvas.renderImage();

    shelltest::typeText(canvas, "x");
    EXPECT_TRUE(log.texts.empty()) << "no keys before the bar is clicked";
    // The bar spans y 64 to 120, so y 92 is its middle.
    shelltest::click(canvas, {187, 92});
    ASSERT_TRUE(bar->isEditing());
    shelltest::typeText(canvas, "anx");
    shelltest::key(canvas, Qt::Key_Backspace);
    shelltest::key(canvas, Qt::Key_Return, "\r");
    EXPECT_EQ(bar->text(), "an");
    // Backspace is reported like any other change, hence the second "an". Return adds no text and
    // only raises the search count.
    EXPECT_EQ(log.texts, (std::vector<std::string>{"a", "an", "anx", "an"}));
    EXPECT_EQ(log.searches, 1);

    // The bar was being edited when it was hidden, so this shows that hiding alone is enough to
    // stop the keys.
    bar->setHidden(true);
    shelltest::typeText(canvas, "z");
    EXPECT_EQ(bar->text(), "an") << "a hidden bar takes no keys";
    bar->setHidden(false);

    QImage typed = canvas.renderImage();
    int changed = 0;
    // The box covers the left part of the bar, where the text starts, and stays 10 points inside
    // its top and bottom edges.
    for (int y = 74; y < 110; ++y)
        for (int x = 8; x < 200; ++x)
            changed += empty.pixel(x, y) != typed.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the text replaces the placeholder";
}

}
