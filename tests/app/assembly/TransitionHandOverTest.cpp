// The transitions between the discovery screens hand over the same shared values, never
// copies, and a row transition with no selected row hands nothing.

#include "events/discover/DiscoverFixture.h"

#include "events/discover/EventDetailViewController.h"

namespace {

using namespace discovertest;

class TransitionHandOverTest : public DiscoverFixture {};

TEST_F(TransitionHandOverTest, TheSearchTheListAndTheDetailShareTheSameEvents)
{
    saveEvent({.title = "Concert"});
    // The second event makes the row check below meaningful: with one event, handing over the
    // first row every time would pass too.
    saveEvent({.title = "Fair", .date = std::chrono::system_clock::now() + std::chrono::hours(48)});
    auto& search = showSearchScreen();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->events.size(), 2u);
    ASSERT_EQ(search.events.size(), 2u);
    // Event pointers are compared here, not titles or dates, so an equal copy of an event would
    // fail.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(result->events[i], search.events[i]) << "fromMainToResult hands the same values";

    // The path is section 0, row 1, the second row, which must match index 1 of the result's
    // events.
    ASSERT_TRUE(user.selectRow(result->tableView(), {0, 1}));
    auto* detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->event, result->events[1]) << "fromResultToEventDetail hands the tapped row's value";
}

TEST_F(TransitionHandOverTest, ARowTransitionWithNoSelectedRowHandsNothing)
{
    saveEvent({.title = "Concert"});
    auto& search = showSearchScreen();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    // This is the precondition of the test: a row left selected would give the transition
    // something to hand over.
    ASSERT_FALSE(result->tableView().indexPathForSelectedRow().has_value());
    // Performing the segue by name skips the row tap, so the detail screen still appears but its
    // event stays null.
    result->performSegue("fromResultToEventDetail");
    auto* detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->event, nullptr);
}

}
