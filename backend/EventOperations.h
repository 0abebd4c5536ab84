#pragma once

// The store operations on "Event" records: the search, the creator's list, one event by
// its id, saving a new one, deleting one, and the rights that keep a private event
// private.
//
//   auto hits = searchPages(store, {category, town, from});     // EventPages, earliest first
//   saveNewEvent(store, draft, done);                           // with its rights
//   findEvent(store, eventId, [](base::Result<store::RecordPtr> event) { ... null: gone ... });
//
// Rights. A public event is read by everyone and changed by its creator alone (the
// defaults the app installs at startup). A private event is read and changed by its
// creator alone, and read by each user it is shared with (ShareOperations.h grants that
// before writing the share): no other account finds it by any query, lookup or batch.

#include "backend/EventPages.h"
#include "backend/EventRecords.h"
#include "backend/RecordDeletion.h"
#include "base/Result.h"
#include "store/client/Record.h"
#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the search form asks for; an absent part does not constrain the search.
struct EventSearch {
    std::optional<std::string> category;
    std::optional<std::string> town;      // a substring of the place, letter case significant
    std::optional<store::Date> from;      // events at or after this moment
};

// The search: public events only, earliest first.
store::RecordQuery searchQuery(const EventSearch& search);
std::shared_ptr<EventPages> searchPages(store::RecordStore& store, const EventSearch& search);

// The events `userId` created, private ones too, earliest first.
store::RecordQuery createdEventsQuery(const std::string& userId);
std::shared_ptr<EventPages> createdEventPages(store::RecordStore& store, const std::string& userId);

// The query for one event by its id.
store::RecordQuery eventByIdQuery(const std::string& eventId);
// Its record, or null when it no longer exists (or may not be read).
using EventRecordCompletion = std::function<void(base::Result<store::RecordPtr>)>;
void findEvent(store::RecordStore& store, const std::string& eventId, EventRecordCompletion done);

// Saves a new event as the new-event form describes it (backend/EventRecords: a private
// one its creator's alone).
void saveNewEvent(store::RecordStore& store, const EventDraft& draft, store::DoneCompletion done);

// Saves the new-event form's changes to `event`, the record of the current user's event
// (findEvent read it): applyEventDraft's fields onto the same record, so every screen that
// reads it afterwards gets the new values. Rights follow privacy: an event that turns
// private is read by its creator and the users it was shared with, one that turns public by
// everyone; an edit that keeps the privacy keeps the rights as they are, read grants
// included.
void saveEventChanges(store::RecordStore& store, store::RecordPtr event, const EventDraft& draft,
    store::DoneCompletion done);

// Deletes the event (every record its id finds; there is at most one). The joins and
// shares that name it stay.
void deleteEvent(store::RecordStore& store, const std::string& eventId, DeletionsCompletion done);

// Makes `event` (a record of its creator, the current user) public or private, with the
// rights to match: private, it is read by its creator and the users it was shared with.
void setEventVisibility(store::RecordStore& store, store::RecordPtr event, Visibility visibility,
    store::DoneCompletion done);

// The current user's private events that an earlier version saved readable by everyone
// get the rights of private events. `done` gets how many were tightened.
void tightenOwnPrivateEvents(store::RecordStore& store, std::function<void(base::Result<int>)> done);
