#include "store/calendar/CalendarEvent.h"

namespace store::calendar {

std::string eventUid(std::string_view eventId, std::string_view host)
{
    std::string uid(eventId);
    uid += '@';
    uid += host;
    return uid;
}

}
