#pragma once

// Turning store records into the values the screens hold.
//
// eventFromRecord builds the Event at once, without its photo, and starts loading the
// photo; when the bytes arrive they are decoded (at the size eventPictureSize needs) and attached to that same shared Event,
// so every list and screen holding it sees the picture the next time it draws. A photo
// that cannot be loaded or decoded leaves the event without one, silently.
//
//   for (auto& record : records) {
//       if (auto event = eventFromRecord(*record, store))
//           events.push_back(event);
//   }
//
// A record that lacks a key every event has (title, description, user, date, category),
// or holds one with the wrong kind, is not an event the screens can show: it gives null
// and a line in the diagnostic log. The place and its coordinates may be missing.
//
// Main thread only, like the store's completions.

#include "Model/Event.h"
#include "Model/User.h"
#include "store/client/Record.h"
#include "store/client/RecordStore.h"
#include "store/client/UserAccount.h"

#include <functional>
#include <optional>

// The search's rule: only records whose "isPrivate" is present, a boolean, and false.
bool isPublicEvent(const store::Record& record);

// `photoSettled`, when given, is called once the photo's load has ended, whether it
// brought a picture or not, so that a list can draw the row again; it is not called for
// a record that names no photo (nor for a record that gives null).
EventPtr eventFromRecord(const store::Record& record, store::RecordStore& store,
    std::function<void()> photoSettled = {});

// Gives the shared `event` the values its record holds now (after an edit was saved), so
// that every list and screen holding it shows them when it draws next; the photo stays as
// it is. A value the record lacks leaves the event's as it was.
void updateEventFromRecord(Event& event, const store::Record& record);

// Another user's account as the share screen lists it: the e-mail is left empty, the
// birthday may be missing, the photo arrives later as for events. The list shows each
// photo in a round 50-point frame and may hold a thousand of them, so a photo is decoded
// no larger than it takes to cover that frame, never at its full size.
inline constexpr kit::Size userPhotoSize{50, 50};
UserPtr userFromAccount(const store::UserAccount& account, store::RecordStore& store);

// The largest an event's picture is shown (the detail screens' picture), in pixels at one
// pixel per point. Event photos are decoded no larger than it takes to cover it: a list of
// a hundred 12-megapixel photos would otherwise hold almost 5 GB of pixels.
inline constexpr kit::Size eventPictureSize{375, 220};

// Starts loading `file` and hands the decoded picture to `attach`; nothing is attached
// when the file is missing or its bytes are not a picture. With `shownAt` the picture is
// decoded no larger than needed to cover that size (kit::Image::decode). `settled`, when
// given, is called after that in every case but a missing file.
void loadImage(store::StoredFilePtr file, store::RecordStore& store, std::function<void(kit::ImagePtr)> attach,
               std::optional<kit::Size> shownAt = std::nullopt, std::function<void()> settled = {});
