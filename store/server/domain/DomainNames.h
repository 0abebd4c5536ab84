#pragma once

// The app's classes and keys as the domain rules name them (the app's own list is its
// backend/Schema.h; store/common/Attendance.h has the values both sides share).

namespace store::server::domain {

inline constexpr const char* eventClass = "Event";
inline constexpr const char* joinClass = "JoinEvent";
inline constexpr const char* shareClass = "ShareEvent";

namespace key {
inline constexpr const char* userId = "userId";
inline constexpr const char* eventId = "eventId";
inline constexpr const char* capacity = "capacity";
inline constexpr const char* status = "status";
inline constexpr const char* arrival = "arrival";
inline constexpr const char* title = "title";
inline constexpr const char* description = "description";
// A share's sharer (its "userId" is the person it was shared with).
inline constexpr const char* sharerId = "currentUserId";
inline constexpr const char* location = "location";
inline constexpr const char* latitude = "latitude";
inline constexpr const char* longitude = "longitude";
inline constexpr const char* date = "date";
}

}
