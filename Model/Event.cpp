/*
 * Builds events by moving the strings, the optional place text and the image pointer into the
 * fields; the date and the coordinates are small values and are simply copied.
 */
#include "Model/Event.h"

Event::Event(std::string eventId, std::string title, std::string descrip, kit::ImagePtr image, std::string userId,
    TimePoint date, std::string category, std::optional<std::string> location, std::optional<float> latitude,
    std::optional<float> longitude)
    : m_eventId(std::move(eventId))
    , m_title(std::move(title))
    , m_descrip(std::move(descrip))
    , m_image(std::move(image))
    , m_userId(std::move(userId))
    , m_date(date)
    , m_category(std::move(category))
    , m_location(std::move(location))
    , m_latitude(latitude)
    , m_longitude(longitude)
{
}

// Goes through make_shared, which needs the public constructor. As copying is deleted, passing on
// the returned pointer is how several holders come to share one event.
EventPtr Event::make(std::string eventId, std::string title, std::string descrip, kit::ImagePtr image,
    std::string userId, TimePoint date, std::string category, std::optional<std::string> location,
    std::optional<float> latitude, std::optional<float> longitude)
{
    return std::make_shared<Event>(std::move(eventId), std::move(title), std::move(descrip), std::move(image),
        std::move(userId), date, std::move(category), std::move(location), latitude, longitude);
}
