#pragma once

// The records the app writes for an event and for taking part in one: the new-event form's
// "Event" and the detail screen's "JoinEvent". Both carry the current user's objectId
// as "userId" and are saved with the store's default rights (readable by everyone,
// written by their maker).
//
//   EventDraft draft{.title = "Concert", .description = "...", .category = "Music",
//                    .place = placemark, .isPrivate = false, .date = when, .photo = image};
//   store.saveRecord(newEventRecord(store, draft), done);
//   store.saveRecord(newJoinRecord(store, event->eventId()), done);

#include "kit/Image.h"
#include "kit/Placemark.h"
#include "store/client/Record.h"
#include "store/client/RecordStore.h"

#include <chrono>
#include <optional>
#include <string>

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
    // Stored as "image.jpg", a JPEG at the strongest compression; a photo that cannot be
    // encoded leaves the record without one, with a line in the diagnostic log.
    kit::ImagePtr photo;
};

// The "Event" record of `draft`, in the order the app writes its keys.
store::RecordPtr newEventRecord(store::RecordStore& store, const EventDraft& draft);

// The current user's "JoinEvent" for the event `eventId`.
store::RecordPtr newJoinRecord(store::RecordStore& store, const std::string& eventId);
