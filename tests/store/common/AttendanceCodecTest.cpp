// An event's attendance as the store sends it and the client reads it back: every shape
// the store answers reads as it was sent, and an answer of another shape is refused.

#include "store/common/Attendance.h"

#include <gtest/gtest.h>

namespace {

TEST(AttendanceCodecTest, WhatTheStoreSendsReadsBackAsItWas)
{
    store::Attendance unlimited;
    unlimited.going = 12;
    store::Attendance waitlisted;
    waitlisted.capacity = 20;
    waitlisted.going = 20;
    waitlisted.waiting = 4;
    waitlisted.joined = store::JoinStanding{"p0Lm", store::JoinStatus::waiting, 23.0, 3};
    store::Attendance going = waitlisted;
    going.joined = store::JoinStanding{"k3J9", store::JoinStatus::going, std::nullopt, std::nullopt};
    for (const auto& sent : {unlimited, waitlisted, going}) {
        auto json = store::attendanceToJson(sent);
        SCOPED_TRACE(json.dump());
        auto read = store::attendanceFromJson(nlohmann::json::parse(json.dump()));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, sent);
    }
    EXPECT_TRUE(waitlisted.isFull());
    EXPECT_FALSE(unlimited.isFull());
}

TEST(AttendanceCodecTest, AnAnswerOfAnotherShapeIsRefused)
{
    const char* answers[] = {
        R"([])",
        R"({})",
        R"({"going": -1, "waiting": 0})",
        R"({"going": 1.5, "waiting": 0})",
        R"({"going": 1, "waiting": "none"})",
        R"({"going": 1, "waiting": 0, "capacity": "ten"})",
        R"({"going": 1, "waiting": 0, "joined": 7})",
        R"({"going": 1, "waiting": 0, "joined": {"objectId": "a", "status": "maybe"}})",
        R"({"going": 1, "waiting": 0, "joined": {"objectId": "a", "status": "going", "arrival": "first"}})",
        R"({"going": 1, "waiting": 0, "joined": {"objectId": "a", "status": "waiting", "position": -2}})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        auto read = store::attendanceFromJson(nlohmann::json::parse(answer));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().reason, "invalid_attendance");
    }
}

}
