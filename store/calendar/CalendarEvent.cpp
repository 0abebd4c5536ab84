/*
 * Builds an event's UID and cuts the host out of a store's address, by string work alone.
 */
#include "store/calendar/CalendarEvent.h"

namespace store::calendar {

std::string eventUid(std::string_view eventId, std::string_view host)
{
    std::string uid(eventId);
    uid += '@';
    uid += host;
    return uid;
}

std::string hostOfAddress(std::string_view address)
{
    auto start = address.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    std::string_view authority = address.substr(start);
    authority = authority.substr(0, authority.find('/'));
    // An IPv6 host ends at its bracket, because the colons inside it are not the port's.
    if (authority.starts_with('['))
        return std::string(authority.substr(0, authority.find(']') + 1));
    return std::string(authority.substr(0, authority.find(':')));
}

}
