// What the detail screens say of an event's attendance, for the cases a person meets: no
// limit, places free, full, a waitlist, and the ordinals of waitlist places.

#include "events/discover/AttendanceTexts.h"

#include <gtest/gtest.h>

namespace {

// Leaving out `joined` stands for a person who has not joined the event.
store::Attendance attendance(std::optional<int> capacity, int going, int waiting,
    std::optional<store::JoinStanding> joined = std::nullopt)
{
    return {capacity, going, waiting, std::move(joined)};
}

// Only the position differs between waiting cases; it is what "Waitlist: 3rd" is made from.
store::JoinStanding waitingAt(int position)
{
    return {"j", store::JoinStatus::waiting, 30.0, position};
}

const store::JoinStanding going{"j", store::JoinStatus::going, std::nullopt, std::nullopt};

TEST(AttendanceTextsTest, TheCountAndTheStandingSayWhatThePersonMeets)
{
    struct Case {
        store::Attendance attendance;
        const char* count;
        const char* standing;
    };
    // The person's own standing comes before fullness: at 20 of 20, someone going reads "Going"
    // and someone waiting reads their place. Only a person who has not joined reads "Full", and
    // that also holds when more go than the limit allows, as with 5 of 3.
    const Case cases[] = {
        {attendance(std::nullopt, 0, 0), "0 going", ""},
        {attendance(std::nullopt, 1, 0), "1 going", ""},
        {attendance(std::nullopt, 12, 0, going), "12 going", "Going"},
        {attendance(20, 3, 0), "3 of 20 going", ""},
        {attendance(20, 20, 0), "20 of 20 going", "Full: join the waitlist"},
        {attendance(20, 20, 4), "20 of 20 going, 4 waiting", "Full: join the waitlist"},
        {attendance(20, 20, 4, going), "20 of 20 going, 4 waiting", "Going"},
        {attendance(20, 20, 4, waitingAt(3)), "20 of 20 going, 4 waiting", "Waitlist: 3rd"},
        // Lowered below those going: still full.
        {attendance(3, 5, 1), "5 of 3 going, 1 waiting", "Full: join the waitlist"},
    };
    for (const auto& row : cases) {
        // Three rows share the count "20 of 20 going, 4 waiting", so for those the expected
        // standing in the failure tells which one it was.
        SCOPED_TRACE(row.count);
        EXPECT_EQ(attendanceText(row.attendance), row.count);
        EXPECT_EQ(standingText(row.attendance), row.standing);
    }
}

TEST(AttendanceTextsTest, WaitlistPlacesReadAsEnglishOrdinals)
{
    // 11, 12 and 13 take "th" despite their last digit, while 21, 22 and 23 follow it again. 111
    // and 112 against 101 show that the last two digits decide, also above a hundred.
    const std::pair<int, const char*> ordinals[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
        {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {101, "101st"}, {111, "111th"},
        {112, "112th"}, {1000, "1000th"}};
    for (const auto& [number, text] : ordinals)
        EXPECT_EQ(ordinalText(number), text);
}

}
