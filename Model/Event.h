#pragma once

// Event: one event as the screens hold it, a plain data holder without behaviour but
// telling the screens that show it when its picture arrives (watchImage).
//
// An Event is shared, never copied: everyone who holds one holds the same value through an
// EventPtr, so a photo attached when the store delivers it later is seen by every screen
// that holds the event.
//
//   EventPtr event = Event::make(objectId, title, descrip, nullptr, userId, date,
//                                category, location, latitude, longitude);
//   event->setImage(image);   // every holder sees it
//
// `image` is missing (null) until a photo is attached; `location`, `latitude` and
// `longitude` may be missing for records made elsewhere. Main thread only.

#include "Model/PictureWatchers.h"

#include "kit/Image.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class Event;
using EventPtr = std::shared_ptr<Event>;

class Event {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    Event(std::string eventId, std::string title, std::string descrip, kit::ImagePtr image, std::string userId,
        TimePoint date, std::string category, std::optional<std::string> location, std::optional<float> latitude,
        std::optional<float> longitude);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    static EventPtr make(std::string eventId, std::string title, std::string descrip, kit::ImagePtr image,
        std::string userId, TimePoint date, std::string category, std::optional<std::string> location,
        std::optional<float> latitude, std::optional<float> longitude);

    // objectId of the Event record in the store.
    const std::string& eventId() const { return m_eventId; }
    void setEventId(std::string eventId) { m_eventId = std::move(eventId); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // The description (stored under "description").
    const std::string& descrip() const { return m_descrip; }
    void setDescrip(std::string descrip) { m_descrip = std::move(descrip); }
    const kit::ImagePtr& image() const { return m_image; }
    // Every watcher (watchImage) hears of the new picture.
    void setImage(kit::ImagePtr image)
    {
        m_image = std::move(image);
        m_imageWatchers.notify();
    }
    // `arrived` runs after each setImage while `owner` lives (PictureWatchers).
    void watchImage(std::weak_ptr<const void> owner, std::function<void()> arrived)
    {
        m_imageWatchers.add(std::move(owner), std::move(arrived));
    }
    // objectId of the account that created the event.
    const std::string& userId() const { return m_userId; }
    void setUserId(std::string userId) { m_userId = std::move(userId); }
    TimePoint date() const { return m_date; }
    void setDate(TimePoint date) { m_date = date; }
    const std::string& category() const { return m_category; }
    void setCategory(std::string category) { m_category = std::move(category); }
    // Display text of the event's place.
    const std::optional<std::string>& location() const { return m_location; }
    void setLocation(std::optional<std::string> location) { m_location = std::move(location); }
    // Degrees.
    std::optional<float> latitude() const { return m_latitude; }
    void setLatitude(std::optional<float> latitude) { m_latitude = latitude; }
    std::optional<float> longitude() const { return m_longitude; }
    void setLongitude(std::optional<float> longitude) { m_longitude = longitude; }

private:
    std::string m_eventId;
    std::string m_title;
    std::string m_descrip;
    kit::ImagePtr m_image;
    PictureWatchers m_imageWatchers;
    std::string m_userId;
    TimePoint m_date;
    std::string m_category;
    std::optional<std::string> m_location;
    std::optional<float> m_latitude;
    std::optional<float> m_longitude;
};
