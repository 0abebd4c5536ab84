#pragma once

// The store's classes and keys as the app reads and writes them. Records point to each
// other through objectId values held in text fields; nothing cascades on deletion.

namespace schema {

// One event. Created by the new-event form; read by the search, my events and shared
// with me; deleted by its creator.
inline constexpr const char* eventClass = "Event";
// A user takes part in an event.
inline constexpr const char* joinEventClass = "JoinEvent";
// An event shared with a user; writable by the sharer and the recipient.
inline constexpr const char* shareEventClass = "ShareEvent";

namespace key {
// The store's own identity of every record; queries may constrain it like any key.
inline constexpr const char* objectId = "objectId";
inline constexpr const char* userId = "userId";
inline constexpr const char* eventId = "eventId";
inline constexpr const char* currentUserId = "currentUserId";
inline constexpr const char* title = "title";
inline constexpr const char* description = "description";
inline constexpr const char* category = "category";
inline constexpr const char* location = "location";
inline constexpr const char* latitude = "latitude";
inline constexpr const char* longitude = "longitude";
inline constexpr const char* isPrivate = "isPrivate";
inline constexpr const char* date = "date";
inline constexpr const char* image = "image";
// The most people who may go to an event (a number); none: no limit.
inline constexpr const char* capacity = "capacity";
// A join's standing and its place in the order of the event's joins, both given by the
// store (store/common/Attendance.h).
inline constexpr const char* status = "status";
inline constexpr const char* arrival = "arrival";
inline constexpr const char* name = "name";
inline constexpr const char* surname = "surname";
inline constexpr const char* birthday = "birthday";
}

// Every uploaded photo is a JPEG under this name.
inline constexpr const char* imageFileName = "image.jpg";

}
