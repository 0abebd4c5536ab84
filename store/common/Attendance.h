#pragma once

// Attendance: taking part in an event, as the store service and its clients say it.
//
// An "Event" record may hold "capacity", the most people who may go: a whole number from
// 1 to maximumCapacity; without it the event has no limit. Each "JoinEvent" record that
// names an event by "eventId" is one person's join ("userId"); the store gives it its
// "status", going or waiting, and its "arrival", the join's place in the order the store
// took the event's joins (1, 2, 3, ...). Clients read both and never decide them.

namespace store::attendance {

inline constexpr int minimumCapacity = 1;
inline constexpr int maximumCapacity = 100000;

namespace status {
inline constexpr const char* going = "going";
inline constexpr const char* waiting = "waiting";
}

}
