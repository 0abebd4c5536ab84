/*
 * Checks that a render hub passes view, subview and navigation item changes to its subscribed
 * renderers, and that a subscription lasts exactly as long as its handle. A counting renderer
 * tallies each kind of call and can run an action in the middle of one, which lets a test change
 * the subscriptions during delivery.
 */
#include "kit/RenderHub.h"

#include "kit/View.h"
#include "kit/ViewController.h"

#include <gtest/gtest.h>

#include <optional>

namespace kit {
namespace {

class Counter : public Renderer {
public:
    void viewChanged(View&) override
    {
        ++views;
        if (onView)
            onView();
    }
    void subviewsChanged(View&) override { ++trees; }
    void navigationItemChanged(ViewController&) override { ++items; }
    int views = 0;
    int trees = 0;
    int items = 0;
    std::function<void()> onView;
};

TEST(RenderHubTest, EverySubscriberHearsEveryViewChangeWhileSubscribed)
{
    RenderHub hub;
    Counter first;
    Counter second;
    auto one = hub.subscribe(first);
    {
        auto two = hub.subscribe(second);
        // The view is never handed the hub, yet its changes reach both renderers.
        View parent(Rect(0, 0, 10, 10));
        parent.setHidden(true);
        // Adding a child counts as a subview change only; the view tallies stay at 1.
        parent.addSubview(std::make_shared<View>());
        EXPECT_EQ(first.views, 1);
        EXPECT_EQ(second.views, 1);
        EXPECT_EQ(first.trees, 1);
        EXPECT_EQ(second.trees, 1);
    }
    View later;
    later.setHidden(true);
    EXPECT_EQ(first.views, 2);
    EXPECT_EQ(second.views, 1) << "the subscription ended with its scope";
    one.cancel();
    later.setHidden(false);
    EXPECT_EQ(first.views, 2);
    EXPECT_EQ(hub.subscriberCount(), 0u);
}

TEST(RenderHubTest, ARendererMayEndAnotherSubscriptionWhileBeingTold)
{
    RenderHub hub;
    Counter first;
    Counter second;
    auto one = hub.subscribe(first);
    std::optional<RenderHub::Subscription> two(hub.subscribe(second));
    // The first renderer ends the second's subscription while the same change is being delivered,
    // so the hub must check who is still subscribed as it goes.
    first.onView = [&] { two.reset(); };
    View view;
    view.setHidden(true);
    EXPECT_EQ(first.views, 1);
    EXPECT_EQ(second.views, 0) << "a renderer that left is not told any more";
}

TEST(RenderHubTest, AMovedSubscriptionStaysSubscribedOnce)
{
    RenderHub hub;
    Counter counter;
    RenderHub::Subscription moved;
    {
        auto original = hub.subscribe(counter);
        // Only the new handle may end the subscription: the emptied original goes out of scope
        // just below and must leave the count at 1.
        moved = std::move(original);
    }
    EXPECT_EQ(hub.subscriberCount(), 1u);
    ViewController screen;
    hub.navigationItemChanged(screen);
    EXPECT_EQ(counter.items, 1);
}

}
}
