/*
 * Converts store records into the shared Event and User objects of the screens, and refreshes an
 * Event after an edit. Text, dates and numbers are copied at once, while the photo is loaded
 * through loadImage and set on the same object later. An event that lacks a required value is
 * refused; a user's missing values are filled with blanks.
 */
#include "backend/RecordConversion.h"

#include "backend/Schema.h"
#include "base/Log.h"

#include <chrono>

namespace {

// Keeps a missing coordinate missing, rather than turning it into 0, which is a real latitude and
// longitude.
std::optional<float> narrowed(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return static_cast<float>(*value);
}

Event::TimePoint toTimePoint(store::Date date)
{
    return std::chrono::time_point_cast<Event::TimePoint::duration>(date);
}

}

// A record without a readable flag counts as not public, so a doubtful one stays out of the
// search.
bool isPublicEvent(const store::Record& record)
{
    auto isPrivate = record.boolean(schema::key::isPrivate);
    return isPrivate.has_value() && !*isPrivate;
}

void loadImage(store::StoredFilePtr file, store::RecordStore& store, std::function<void(kit::ImagePtr)> attach,
               std::optional<kit::Size> shownAt, std::function<void()> settled)
{
    // With no file neither callback runs, so a caller must not wait for `settled` in that case.
    if (!file)
        return;
    store.loadFileData(file, [attach = std::move(attach), shownAt, settled = std::move(settled)](
                                 base::Result<store::StoredFile::Bytes> bytes) {
        if (bytes) {
            auto image = shownAt ? kit::Image::decode(*bytes, *shownAt) : kit::Image::decode(*bytes);
            if (image)
                attach(*image);
        }
        // Runs after `attach`, so a row redrawn from here already has its picture, and runs also
        // when loading or decoding failed.
        if (settled)
            settled();
    });
}

EventPtr eventFromRecord(const store::Record& record, store::RecordStore& store, std::function<void()> photoSettled)
{
    auto title = record.text(schema::key::title);
    auto description = record.text(schema::key::description);
    auto userId = record.text(schema::key::userId);
    auto date = record.date(schema::key::date);
    auto category = record.text(schema::key::category);
    // Checked before the photo is requested, so a refused record starts no download.
    if (!title || !description || !userId || !date || !category) {
        base::log("Skipping event " + record.objectId() + ": it lacks a title, description, user, date or category");
        return nullptr;
    }
    auto event = Event::make(record.objectId(), *title, *description, nullptr, *userId, toTimePoint(*date),
        *category, record.text(schema::key::location), narrowed(record.number(schema::key::latitude)),
        narrowed(record.number(schema::key::longitude)));
    // The callback shares ownership of the event, so the event lives until its photo has loaded
    // even if each list has dropped it.
    loadImage(record.file(schema::key::image), store, [event](kit::ImagePtr image) { event->setImage(image); },
              eventPictureSize, std::move(photoSettled));
    return event;
}

void updateEventFromRecord(Event& event, const store::Record& record)
{
    namespace key = schema::key;
    if (auto title = record.text(key::title))
        event.setTitle(*title);
    if (auto description = record.text(key::description))
        event.setDescrip(*description);
    if (auto category = record.text(key::category))
        event.setCategory(*category);
    if (auto date = record.date(key::date))
        event.setDate(toTimePoint(*date));
    // The place changes as a whole: with a location the coordinates are set too, even to none, so
    // old ones never stay beside a new name. Without a location, coordinates in the record are
    // ignored.
    if (auto location = record.text(key::location)) {
        event.setLocation(*location);
        event.setLatitude(narrowed(record.number(key::latitude)));
        event.setLongitude(narrowed(record.number(key::longitude)));
    }
}

UserPtr userFromAccount(const store::UserAccount& account, store::RecordStore& store)
{
    std::optional<User::TimePoint> birthday;
    if (auto date = account.date(schema::key::birthday))
        birthday = toTimePoint(*date);
    // Name and surname fall back to empty text, so an incomplete account still gives a user and
    // never null here.
    auto user = User::make(account.objectId(), account.text(schema::key::name).value_or(""),
        account.text(schema::key::surname).value_or(""), account.username(), "", birthday, nullptr);
    loadImage(account.file(schema::key::image), store, [user](kit::ImagePtr image) { user->setImage(image); },
              userPhotoSize);
    return user;
}
