/*
 * Keeps a feed's address as given beside its webcal form, and carries the pair to and from JSON,
 * refusing a body where either is not a text.
 */
#include "store/common/CalendarFeedAddress.h"

namespace store {

CalendarFeedAddress CalendarFeedAddress::of(const std::string& url)
{
    const auto scheme = url.find("://");
    // For https the separator is at 5, so the text from 8 on is kept; without a separator the
    // whole text is.
    return {url, "webcal://" + url.substr(scheme == std::string::npos ? 0 : scheme + 3)};
}

nlohmann::json calendarFeedAddressToJson(const CalendarFeedAddress& address)
{
    return {{"url", address.url}, {"webcal", address.webcal}};
}

base::Result<CalendarFeedAddress> calendarFeedAddressFromJson(const nlohmann::json& json)
{
    auto text = [&](const char* key) -> const std::string* {
        if (!json.is_object() || !json.contains(key) || !json[key].is_string())
            return nullptr;
        // Points into `json`, so nothing is copied until the result is built.
        return json[key].get_ptr<const std::string*>();
    };
    const std::string* url = text("url");
    const std::string* webcal = text("webcal");
    if (!url || !webcal)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_calendar_feed",
            "The calendar feed's address is not in the expected shape."};
    return CalendarFeedAddress{*url, *webcal};
}

}
