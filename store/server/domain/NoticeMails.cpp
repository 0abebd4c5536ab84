/*
 * Writes the mails about an event from its fields and attaches a calendar file when one can be
 * made. Small helpers turn the fields into text with a fallback for what is absent, and the notice
 * and the reminder put the same "When" and "Where" lines together from them. Nothing is sent or
 * stored here: the caller passes the recipient and the time and gets a finished mail back, or
 * none.
 */
#include "store/server/domain/NoticeMails.h"

#include "store/server/domain/DomainNames.h"
#include "store/server/domain/FieldLookup.h"

#include "base/Log.h"
#include "store/calendar/CalendarFile.h"
#include "store/calendar/WallClockText.h"

namespace store::server::domain {

namespace {

using store::calendar::CalendarMethod;

std::string textOr(const FieldMap& fields, const char* key, const std::string& otherwise)
{
    auto text = textOf(fields, key);
    // An empty text counts as absent, so an event with a blank title is called "An event".
    return text && !text->empty() ? *text : otherwise;
}

std::optional<std::chrono::sys_seconds> startOf(const FieldMap& fields)
{
    const auto* value = fieldOf(fields, key::date);
    const auto* date = value ? std::get_if<Date>(value) : nullptr;
    if (!date)
        return std::nullopt;
    // Rounds down, also before 1970, where a cast would round toward zero: -1.5 seconds becomes -2
    // and not -1.
    return std::chrono::floor<std::chrono::seconds>(*date);
}

std::string whenText(const FieldMap& fields)
{
    auto start = startOf(fields);
    return start ? store::calendar::wallClockText(*start) : std::string("no date given");
}

std::string whereText(const FieldMap& fields)
{
    return textOr(fields, key::location, "no place given");
}

std::string titleOf(const FieldMap& fields)
{
    return textOr(fields, key::title, "An event");
}

// "When: NOW (was THEN)" when it changed, "When: NOW" when not.
std::string line(const char* label, const std::string& now, const std::string& was)
{
    // The finished texts are compared, not the fields, so a difference too small to show in them
    // adds no "(was ...)".
    return std::string(label) + ": " + now + (now == was ? "" : " (was " + was + ")") + "\n";
}

const char* footer = "\nThe attached calendar file has the event as it is now.\n"
                     "You get this mail because you joined the event on Zelvio; your profile can turn these mails off.\n";

}

std::string hostOf(const std::string& url)
{
    auto start = url.find("://");
    std::string rest = start == std::string::npos ? url : url.substr(start + 3);
    // A bracketed IPv6 host has colons of its own, so it ends at the closing bracket and loses
    // both brackets; other hosts end at the first colon or slash.
    if (rest.starts_with('['))
        return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find_first_of(":/"));
}

std::optional<Mail> NoticeMails::forNotice(const DueNotice& notice, const std::string& to, std::int64_t now) const
{
    // A cancellation is told even when no field differs, so it skips the comparison.
    if (!notice.cancelled && !PendingNotices::tellsOf(notice.before, notice.after))
        return std::nullopt;
    const FieldMap& event = notice.after;
    Mail mail{.from = from, .to = to, .subject = {}, .body = {}};
    // The same text is passed as now and was, which keeps "(was ...)" out of a cancellation.
    if (notice.cancelled) {
        mail.subject = "Cancelled: " + titleOf(event);
        mail.body = "The event \"" + titleOf(event) + "\" you joined has been called off by its organiser.\n\n"
            + line("When", whenText(event), whenText(event)) + line("Where", whereText(event), whereText(event)) + footer;
    } else {
        mail.subject = "Changed: " + titleOf(event);
        mail.body = "The event \"" + titleOf(event) + "\" you joined has changed.\n\n"
            + line("When", whenText(event), whenText(notice.before))
            + line("Where", whereText(event), whereText(notice.before)) + footer;
    }
    if (auto attachment = calendarAttachment(notice.eventId, event, notice.cancelled, now))
        mail.attachments.push_back(std::move(*attachment));
    return mail;
}

// Does not check that the event is a day away: the caller picks the event and the moment, and
// `now` serves only to stamp the calendar file.
std::optional<Mail> NoticeMails::reminder(const std::string& eventId, const FieldMap& event, const std::string& to,
    std::int64_t now) const
{
    Mail mail{.from = from, .to = to, .subject = "Tomorrow: " + titleOf(event), .body = {}};
    mail.body = "A reminder: \"" + titleOf(event) + "\", which you joined, is tomorrow.\n\n"
        + line("When", whenText(event), whenText(event)) + line("Where", whereText(event), whereText(event))
        + "\nYou get this mail because you asked for reminders in your profile on Zelvio.\n";
    if (auto attachment = calendarAttachment(eventId, event, false, now))
        mail.attachments.push_back(std::move(*attachment));
    return mail;
}

std::optional<MailAttachment> NoticeMails::calendarAttachment(const std::string& eventId, const FieldMap& event,
    bool cancelled, std::int64_t now) const
{
    // Without a date there is no start for the entry, so the mail goes out with "no date given"
    // and no attachment.
    auto start = startOf(event);
    if (!start)
        return std::nullopt;
    // Whole seconds from milliseconds, the rest dropped: 1767225600999 gives 1767225600.
    auto stamp = std::chrono::sys_seconds(std::chrono::seconds(now / 1000));
    store::calendar::CalendarEvent entry{.uid = store::calendar::eventUid(eventId, storeHost), .title = titleOf(event),
        .description = textOr(event, key::description, ""), .place = textOr(event, key::location, ""), .start = *start};
    entry.status = cancelled ? store::calendar::EventStatus::cancelled : store::calendar::EventStatus::confirmed;
    entry.lastModified = stamp;
    auto method = cancelled ? CalendarMethod::cancel : CalendarMethod::publish;
    auto text = store::calendar::writeCalendarFile({.events = {entry}, .method = method, .name = {}, .stamp = stamp});
    // A failure here costs the mail its attachment and no more; the log line is the only trace of
    // it.
    if (!text) {
        base::log("notices: no calendar file for a mail: " + text.error().message);
        return std::nullopt;
    }
    // The method in the content type has to agree with the one inside the file, so both are chosen
    // by `cancelled`.
    return MailAttachment{"event.ics",
        std::string("text/calendar; charset=utf-8; method=") + (cancelled ? "CANCEL" : "PUBLISH"), std::move(*text)};
}

}
