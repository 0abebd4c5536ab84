/*
 * Checks that Event and User keep what they are made with and that holders of one object see each
 * other's changes. Both are reached through the shared pointers that make() returns; the
 * compile-time checks rule out copies, and the tests then change an object through one pointer and
 * read it through another.
 */
#include "Model/Event.h"
#include "Model/User.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using namespace std::chrono;

// A copy would be a second object that a later setImage on the first never reaches. If one of
// these stops holding, the file doesn't compile.
static_assert(!std::is_copy_constructible_v<Event> && !std::is_copy_assignable_v<Event>);
static_assert(!std::is_default_constructible_v<Event>);
static_assert(!std::is_copy_constructible_v<User> && !std::is_copy_assignable_v<User>);
static_assert(!std::is_default_constructible_v<User>);

// Each call makes a new event, so a test's changes don't leak into another.
EventPtr sampleEvent()
{
    return Event::make("e1", "Castellers", "Human towers", nullptr, "u1", sys_days(2026y / 9 / 11) + 18h,
        "Community", "Plaça de Sant Jaume, Barcelona", 41.3826f, 2.1769f);
}

TEST(EventTest, KeepsEveryFieldInConstructionOrder)
{
    auto event = sampleEvent();
    EXPECT_EQ(event->eventId(), "e1");
    EXPECT_EQ(event->title(), "Castellers");
    EXPECT_EQ(event->descrip(), "Human towers");
    EXPECT_EQ(event->image(), nullptr);
    EXPECT_EQ(event->userId(), "u1");
    EXPECT_EQ(event->date(), sys_days(2026y / 9 / 11) + 18h);
    EXPECT_EQ(event->category(), "Community");
    EXPECT_EQ(event->location(), "Plaça de Sant Jaume, Barcelona");
    // The `f` matters: the stored float, widened to double, would not equal the double 41.3826.
    EXPECT_EQ(event->latitude(), 41.3826f);
    EXPECT_EQ(event->longitude(), 2.1769f);
}

TEST(EventTest, PlaceAndCoordinatesMayBeMissing)
{
    // An empty title is still a value, whereas std::nullopt means there is no place or coordinate
    // at all.
    auto event = Event::make("e2", "", "", nullptr, "u1", {}, "Other", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(event->location());
    EXPECT_FALSE(event->latitude());
    EXPECT_FALSE(event->longitude());
}

TEST(EventTest, TwoHoldersOfOneEventBothSeeAnImageSetThroughEither)
{
    std::vector<EventPtr> searchResults = {sampleEvent()};
    // Copies the pointers, not the events, so all three names lead to one event.
    std::vector<EventPtr> nextScreen = searchResults;
    EventPtr detail = nextScreen.front();

    auto photo = kit::Image::solid(4, 4, kit::Color::pureRed());
    searchResults.front()->setImage(photo);
    EXPECT_EQ(detail->image(), photo);

    // The other direction, with a different image, so that the first one still being there can't
    // pass for success.
    auto other = kit::Image::solid(2, 2, kit::Color::white());
    detail->setImage(other);
    EXPECT_EQ(searchResults.front()->image(), other);
}

TEST(UserTest, KeepsEveryFieldAndSharesItsImage)
{
    // A birthday before 1970 lies at a negative distance from the clock's epoch and must come back
    // unchanged.
    auto user = User::make("u7", "Mercè", "Rodoreda", "merce", "", sys_days(1908y / 10 / 10), nullptr);
    EXPECT_EQ(user->userId(), "u7");
    EXPECT_EQ(user->name(), "Mercè");
    EXPECT_EQ(user->surname(), "Rodoreda");
    EXPECT_EQ(user->username(), "merce");
    EXPECT_EQ(user->email(), "");
    EXPECT_EQ(user->birthday(), sys_days(1908y / 10 / 10));
    EXPECT_EQ(user->image(), nullptr);

    UserPtr sameUser = user;
    auto photo = kit::Image::solid(1, 1, kit::Color::black());
    sameUser->setImage(photo);
    EXPECT_EQ(user->image(), photo);
    // Clearing a value has to reach the other holder just as setting one does.
    user->setBirthday(std::nullopt);
    EXPECT_FALSE(sameUser->birthday());
}

}
