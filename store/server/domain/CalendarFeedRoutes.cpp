/*
 * Hands out feed addresses and serves the feeds behind them. address() and replaceAddress() act
 * for request.userId, which has to be set before they run; feed() has only the token in the file
 * name, and goes from its shape to its owner, the owner's events and the calendar text.
 * addressReply() and tokenIn() share the suffix, so an address that was given out can be read
 * back.
 */
#include "store/server/domain/CalendarFeedRoutes.h"

#include "store/server/domain/CalendarFeed.h"
#include "store/server/domain/CalendarFeedTokens.h"
#include "store/server/http/ErrorReply.h"

#include "store/calendar/CalendarFile.h"
#include "store/common/CalendarFeedAddress.h"

namespace store::server::domain {

namespace {

// This has to match the path the feed's route is registered under, or the addresses handed out
// lead nowhere.
constexpr std::string_view feedPath = "/calendar-feeds/";
constexpr std::string_view feedSuffix = ".ics";

Response feedNotFound()
{
    return errorReply(ErrorCode::notFound, "calendar_feed_not_found", "There is no calendar at this address.");
}

std::chrono::sys_seconds secondsOf(std::int64_t milliseconds)
{
    return std::chrono::floor<std::chrono::seconds>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)));
}

// The token a feed's file name carries ("TOKEN.ics"), or "" for any other name.
std::string tokenIn(const std::string& file)
{
    // A bare ".ics" is no longer than the suffix and is refused here. "abc.ics" passes, but the
    // "abc" left of it fails the shape check below; a real name has 43 + 4 = 47 characters.
    if (file.size() <= feedSuffix.size() || !file.ends_with(feedSuffix))
        return {};
    std::string token = file.substr(0, file.size() - feedSuffix.size());
    return CalendarFeedTokens::hasTokenShape(token) ? token : std::string();
}

}

Response CalendarFeedRoutes::addressReply(const std::string& token) const
{
    const std::string url = m_publicUrl() + std::string(feedPath) + token + std::string(feedSuffix);
    return Response::json(200, calendarFeedAddressToJson(CalendarFeedAddress::of(url)));
}

Response CalendarFeedRoutes::address(const Request& request)
{
    // Read beside other reads; written only the first time.
    auto kept = m_records.reading([&](SqlSession& sql, const RecordDialect&) {
        return CalendarFeedTokens::keptTokenOf(sql, *request.userId);
    });
    if (!kept)
        return errorReply(kept.error(), "calendar feed");
    if (*kept)
        return addressReply(**kept);
    // Another request may have made the token since the read above. tokenOf() then returns that
    // one, so both requests answer with the same address.
    auto token = m_records.write([&](RecordWrites& writes) {
        return CalendarFeedTokens::tokenOf(writes.sql(), *request.userId);
    });
    return token ? addressReply(*token) : errorReply(token.error(), "calendar feed");
}

Response CalendarFeedRoutes::replaceAddress(const Request& request)
{
    // The old token's removal and the new one's insert share this write, so a failure between them
    // does not leave the person without an address.
    auto token = m_records.write([&](RecordWrites& writes) {
        return CalendarFeedTokens::replace(writes.sql(), *request.userId);
    });
    return token ? addressReply(*token) : errorReply(token.error(), "calendar feed");
}

Response CalendarFeedRoutes::feed(const Request& request)
{
    const std::string token = tokenIn(request.parameter("file"));
    // A name that cannot be a token is answered without asking the database.
    if (token.empty())
        return feedNotFound();
    // Taken once, so that the cut-off for cancelled events and the file's stamp are the same
    // moment.
    const std::int64_t now = m_clock.nowMilliseconds();
    // The host becomes part of every event's uid. If it changes, calendar programs see new events
    // instead of the ones they hold.
    const std::string host = calendar::hostOfAddress(m_publicUrl());
    // There are three outcomes: an error, an empty optional when nobody owns the token, and a list
    // of events. The list may itself be empty, which is still a calendar and not a 404. Owner and
    // events are read in one reading, so both belong to the same state.
    auto events = m_records.reading(
        [&](SqlSession& sql, const RecordDialect& dialect) -> base::Result<std::optional<std::vector<calendar::CalendarEvent>>> {
            auto owner = CalendarFeedTokens::ownerOf(sql, token);
            if (!owner)
                return owner.error();
            if (!*owner)
                return std::optional<std::vector<calendar::CalendarEvent>>();
            auto found = CalendarFeed(sql, dialect, host).eventsOf(**owner, now);
            if (!found)
                return found.error();
            return std::optional(std::move(*found));
        });
    if (!events)
        return errorReply(events.error(), "calendar feed");
    if (!*events)
        return feedNotFound();
    auto text = calendar::writeCalendarFile({.events = std::move(**events), .method = calendar::CalendarMethod::none,
        .name = "Zelvio", .stamp = secondsOf(now)});
    if (!text)
        return internalErrorReply("calendar feed", text.error());
    Response response = Response::bytes(200, "text/calendar; charset=utf-8", std::move(*text));
    // The feed is the person's own: no cache on the way keeps a copy.
    response.headers["Cache-Control"] = "private, no-store";
    return response;
}

}
