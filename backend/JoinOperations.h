#pragma once

// The store operations on taking part in events: an event's attendance and how the
// current user stands in it, joining, leaving, who is going, and the list of the events a
// user joined.
//
//   findAttendance(store, eventId, [](base::Result<store::Attendance> now) { ... });
//   joinEvent(store, eventId, [](base::Result<JoinAnswer> joined) { ... place or waitlist ... });
//   leaveEvent(store, eventId, [](base::Result<store::Attendance> after) { ... });
//   deleteJoins(store, me, eventId, [](const Deletions& left) { ... });   // my events' "Not Join"
//
// The store decides a place: joining an event with a capacity that is full puts the user
// on its waitlist, and when someone leaves, the first waiting takes the place at once
// (store/common/Attendance.h). A join is written only for an event that exists: an event
// deleted meanwhile answers JoinOutcome::eventGone and leaves no join behind.

#include "Model/User.h"
#include "backend/EventPages.h"
#include "backend/RecordDeletion.h"
#include "base/Result.h"
#include "store/client/RecordStore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The join records of `userId` for `eventId` (the join state; leaving deletes them all).
store::RecordQuery joinStateQuery(const std::string& userId, const std::string& eventId);

void findAttendance(store::RecordStore& store, const std::string& eventId, store::AttendanceCompletion done);

// The current user joins `eventId`, once however often asked.
enum class JoinOutcome { joined, eventGone };
struct JoinAnswer {
    JoinOutcome outcome = JoinOutcome::joined;
    // The attendance with the user's place in it (empty when the event is gone).
    store::Attendance attendance;
};
void joinEvent(store::RecordStore& store, const std::string& eventId, std::function<void(base::Result<JoinAnswer>)> done);

// The current user leaves `eventId`: every join of theirs goes; the attendance after.
void leaveEvent(store::RecordStore& store, const std::string& eventId, store::AttendanceCompletion done);

// Deletes every join record of `userId` for `eventId`, one by one; other users' joins stay.
void deleteJoins(store::RecordStore& store, const std::string& userId, const std::string& eventId,
    DeletionsCompletion done);

// Who joined an event, in the order they joined: those going, and those waiting in the
// order of the waitlist; each person once, with their photo, name and surname as their
// account has them (a join whose account is gone names nobody).
struct Attendees {
    std::vector<UserPtr> going;
    std::vector<UserPtr> waiting;
};
void findAttendees(store::RecordStore& store, const std::string& eventId,
    std::function<void(base::Result<Attendees>)> done);

// The events `userId` joined, in date order, each once.
std::shared_ptr<EventPages> joinedEventPages(store::RecordStore& store, const std::string& userId);
