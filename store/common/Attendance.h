#pragma once

// Attendance: taking part in an event, as the store service and its clients say it.
//
// An "Event" record may hold "capacity", the most people who may go: a whole number from
// 1 to maximumCapacity; without it the event has no limit. Each "JoinEvent" record that
// names an event by "eventId" is one person's join ("userId"). A join of an event with a
// capacity gets from the store its "status", going or waiting, and its "arrival", the
// join's place in the order the store took the event's joins (1, 2, 3, ...); clients read
// both and never decide them. A join without a status is going: the joins of an event
// without a capacity are the two keys their client wrote, as they always were.
//
// An event's attendance as the store answers it (GET /events/{eventId}/attendance,
// docs/api.md), and how the caller stands:
//
//   {"capacity": 20, "going": 20, "waiting": 4,
//    "joined": {"objectId": "p0Lm...", "status": "waiting", "arrival": 23, "position": 3}}
//
// "capacity" is null without a limit; "joined" is null when the caller has no join;
// "arrival" is null for a join the store gave none; "position" is the caller's place on
// the waitlist (1 is next), null while going.

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace store {

namespace attendance {

inline constexpr int minimumCapacity = 1;
inline constexpr int maximumCapacity = 100000;

namespace status {
inline constexpr const char* going = "going";
inline constexpr const char* waiting = "waiting";
}

}

enum class JoinStatus { going, waiting };

// The caller's join of an event.
struct JoinStanding {
    std::string objectId;
    JoinStatus status = JoinStatus::going;
    // None for a join of an event that had no capacity when it was made.
    std::optional<double> arrival;
    // 1 for the first person waiting; none while going.
    std::optional<int> position;

    friend bool operator==(const JoinStanding&, const JoinStanding&) = default;
};

struct Attendance {
    std::optional<int> capacity;
    // People, not records: one person's second join of an event takes no second place.
    int going = 0;
    int waiting = 0;
    std::optional<JoinStanding> joined;

    bool isFull() const { return capacity && going >= *capacity; }

    friend bool operator==(const Attendance&, const Attendance&) = default;
};

nlohmann::json attendanceToJson(const Attendance& attendance);
// Errors: invalidArgument "invalid_attendance" for a body of another shape.
base::Result<Attendance> attendanceFromJson(const nlohmann::json& json);

}
