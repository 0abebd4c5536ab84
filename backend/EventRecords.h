#pragma once

// The records the app writes for an event and for taking part in one: the new-event form's
// "Event" and the detail screen's "JoinEvent". Both carry the current user's objectId
// as "userId". A join and a public event are saved with the store's default rights
// (readable by everyone, written by their maker); a private event is readable and
// writable by its maker alone (eventRights), until it is shared (backend/ShareOperations).
//
//   EventDraft draft{.title = "Concert", .description = "...", .category = "Music",
//                    .place = placemark, .isPrivate = false, .date = when, .photo = image};
//   store.saveRecord(newEventRecord(store, draft), done);
//   store.saveRecord(newJoinRecord(store, event->eventId()), done);
//
// An edit writes a draft onto the event's own record (applyEventDraft): the same keys,
// the photo only when a new one was chosen, "capacity" set or removed.

#include "kit/Image.h"
#include "kit/Placemark.h"
#include "store/client/Record.h"
#include "store/client/RecordStore.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct EventDraft {
    std::string title;
    std::string description;
    std::string category;
    // The chosen place: its title is the event's "location", with its coordinates. The
    // form always has one; without it the record has none of the three.
    kit::PlacemarkPtr place;
    bool isPrivate = false;
    // Missing when the form's date text could not be read back.
    std::optional<std::chrono::system_clock::time_point> date;
    // Stored as "image.jpg" as backend/PhotoUpload makes it (at most 2,048 pixels long, at
    // the quality chosen by measurement); a photo that cannot be encoded leaves the record
    // without one, with a line in the diagnostic log.
    kit::ImagePtr photo;
    // The most people who may go (backend/Capacity); none: no limit.
    std::optional<int> capacity;
};

// The rights of an event of `creatorId`: public (everyone reads, the creator writes), or
// private (the creator reads and writes, each of `readers` reads).
enum class Visibility { isPublic, isPrivate };
store::AccessRights eventRights(Visibility visibility, const std::string& creatorId,
    const std::vector<std::string>& readers = {});

// The "Event" record of `draft`, in the order the app writes its keys ("capacity" last,
// only with a limit).
store::RecordPtr newEventRecord(store::RecordStore& store, const EventDraft& draft);

// Writes `draft` onto `event`: title, description, category, place, privacy, date, the
// photo when the draft has one (none keeps the stored one), and the capacity (none removes
// it). The "userId" and the rights stay as they are.
void applyEventDraft(store::Record& event, const EventDraft& draft);

// The event's capacity: its "capacity" as a whole number, none when it has no limit.
std::optional<int> eventCapacity(const store::Record& event);

// The current user's "JoinEvent" for the event `eventId`.
store::RecordPtr newJoinRecord(store::RecordStore& store, const std::string& eventId);
