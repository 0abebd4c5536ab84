/*
 * Writes calendar files from small event lists and reads the text back with two separate readers,
 * libical and a Python one, whose results must agree before single fields are checked. Most tests
 * start from the one sample event, change what they are about and pass it through written(). Where
 * the exact form matters, as with time zones and line lengths, the raw text is searched too. The
 * last test covers how an event's uid is put together from its id and the store's address.
 */
#include "store/calendar/CalendarFile.h"

#include "support/CalendarReaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using store::calendar::CalendarEvent;
using store::calendar::CalendarFile;
using store::calendar::CalendarMethod;
using store::calendar::EventStatus;
using testsupport::readCalendarWithLibical;
using testsupport::readCalendarWithPython;

// Builds an instant from a date and a time of day in UTC, with no zone applied: 20 June 2027 with
// hours(16) is 16:00 UTC, which Madrid's clocks show as 18:00.
sys_seconds utc(year_month_day day, hours hour, minutes minute = minutes(0))
{
    return sys_seconds(sys_days(day).time_since_epoch() + hour + minute);
}

// Gives the text or throws the writer's message, so a failed write ends the test there instead of
// passing an empty text to the readers.
std::string written(const CalendarFile& file)
{
    auto text = store::calendar::writeCalendarFile(file);
    if (!text)
        throw std::runtime_error(text.error().message);
    return *text;
}

// The sample's texts hold a semicolon, a comma, a line break and accented letters, since the first
// three have to be escaped in iCalendar text and must come back unchanged. It sets no end and no
// status, so what the tests read for those comes from defaults.
CalendarEvent castellers()
{
    return {.uid = store::calendar::eventUid("k3Jd9aQ2", "store.zelvio.example"),
        .title = "Castellers a la plaça",
        .description = "Diada castellera; porteu mocador, aigua; i\nganes de cridar",
        .place = "Plaça de la Vila, Vilafranca del Penedès",
        .start = utc(2027y / June / 20, hours(16))};
}

TEST(CalendarFileTest, BothReadersReadTheEventsFieldsTwoHoursFromItsMadridStart)
{
    const auto text = written({.events = {castellers()}, .stamp = utc(2027y / June / 1, hours(9))});

    const auto read = readCalendarWithLibical(text);
    // Compares everything the two readers return, so the single checks below need to look at one
    // of them.
    EXPECT_EQ(read, readCalendarWithPython(text));
    EXPECT_EQ(read.method, "PUBLISH");
    EXPECT_EQ(read.zones, std::vector<std::string>{"Europe/Madrid"});
    ASSERT_EQ(read.events.size(), 1u);
    const auto& event = read.events[0];
    EXPECT_EQ(event.uid, "k3Jd9aQ2@store.zelvio.example");
    EXPECT_EQ(event.summary, "Castellers a la plaça");
    EXPECT_EQ(event.description, "Diada castellera; porteu mocador, aigua; i\nganes de cridar");
    EXPECT_EQ(event.location, "Plaça de la Vila, Vilafranca del Penedès");
    EXPECT_EQ(event.status, "CONFIRMED");
    EXPECT_EQ(event.start, castellers().start.time_since_epoch().count());
    // In seconds: the event has no end of its own, and 2 * 3600 is the two hours added to its
    // start.
    EXPECT_EQ(event.end - event.start, 2 * 3600);
    EXPECT_EQ(event.startZone, "Europe/Madrid");
    // 16:00 UTC in June is 18:00 on Madrid's summer clock.
    EXPECT_THAT(text, testing::HasSubstr("DTSTART;TZID=Europe/Madrid:20270620T180000\r\n"));
}

TEST(CalendarFileTest, TheSameEventWrittenTwiceGivesTheSameFile)
{
    const CalendarFile file{.events = {castellers()}, .stamp = utc(2027y / June / 1, hours(9))};
    // The stamp is part of the input, so the two writes have the same data to work from; a random
    // value in the text would make them differ.
    EXPECT_EQ(written(file), written(file));
}

// One start instant and the line expected for it. Times go out in Madrid's local time, except in
// the hour that shows twice, where 02:30 would not say which one is meant and UTC is used. So 31
// October 00:30 UTC and 01:30 UTC are both 02:30 in Madrid, yet give two different lines.
struct ClockChange {
    const char* what;
    sys_seconds start;
    const char* startLine; // as written
};

// 2027's clock changes in Madrid: Sunday 28 March at 01:00 UTC (02:00 CET becomes 03:00
// CEST, so 02:30 never shows) and Sunday 31 October at 01:00 UTC (03:00 CEST becomes 02:00
// CET, so 02:00 to 03:00 shows twice).
const ClockChange clockChanges[] = {
    {"the hour before the clocks go forward", utc(2027y / March / 28, hours(0), minutes(30)),
        "DTSTART;TZID=Europe/Madrid:20270328T013000"},
    {"the first half hour after they went forward (02:30 never shows)", utc(2027y / March / 28, hours(1), minutes(30)),
        "DTSTART;TZID=Europe/Madrid:20270328T033000"},
    {"the first 02:30 of the night the clocks go back", utc(2027y / October / 31, hours(0), minutes(30)),
        "DTSTART:20271031T003000Z"},
    {"the second 02:30 of that night", utc(2027y / October / 31, hours(1), minutes(30)),
        "DTSTART:20271031T013000Z"},
    {"03:30 that night, which shows once", utc(2027y / October / 31, hours(2), minutes(30)),
        "DTSTART;TZID=Europe/Madrid:20271031T033000"},
    {"01:30 that night, ending at the second 02:30", utc(2027y / October / 30, hours(23), minutes(30)),
        "DTSTART;TZID=Europe/Madrid:20271031T013000"},
    {"a winter evening", utc(2027y / January / 15, hours(19)), "DTSTART;TZID=Europe/Madrid:20270115T200000"},
};

TEST(CalendarFileTest, StartsAndEndsAroundTheClockChangesReadAsTheSameInstantsInBothReaders)
{
    CalendarFile file{.stamp = utc(2027y / January / 1, hours(0))};
    for (const auto& change : clockChanges) {
        CalendarEvent event = castellers();
        // The events are copies of one sample, so the description serves as a uid that tells them
        // apart.
        event.uid = change.what;
        event.start = change.start;
        file.events.push_back(event);
    }
    const auto text = written(file);

    const auto libical = readCalendarWithLibical(text);
    ASSERT_EQ(libical, readCalendarWithPython(text));
    ASSERT_EQ(libical.events.size(), std::size(clockChanges));
    for (std::size_t index = 0; index < libical.events.size(); ++index) {
        // Pairs events with table rows by position, which requires the readers to keep the order
        // of the file.
        const auto& change = clockChanges[index];
        SCOPED_TRACE(change.what);
        EXPECT_EQ(libical.events[index].start, change.start.time_since_epoch().count());
        EXPECT_EQ(libical.events[index].end, (change.start + hours(2)).time_since_epoch().count());
        // The text holds the whole table's events, but no two rows share a start line, so a match
        // belongs to this row. The line end is included so that a longer value cannot pass.
        EXPECT_THAT(text, testing::HasSubstr(std::string(change.startLine) + "\r\n"));
    }
    // Comes from the row starting on 30 October at 23:30 UTC: two hours later is 01:30 UTC, in the
    // hour that shows twice. Its start is written in local time and its end in UTC, so the two are
    // decided separately.
    EXPECT_THAT(text, testing::HasSubstr("DTEND:20271031T013000Z\r\n")) << "the end at the second 02:30, in UTC";
}

TEST(CalendarFileTest, AFeedNamesItselfAndMarksACancelledEvent)
{
    CalendarEvent cancelled = castellers();
    cancelled.status = EventStatus::cancelled;
    cancelled.lastModified = utc(2027y / June / 2, hours(8));
    const auto text = written({.events = {cancelled}, .method = CalendarMethod::none, .name = "Zelvio: ana",
        .stamp = utc(2027y / June / 3, hours(9))});

    const auto read = readCalendarWithLibical(text);
    EXPECT_EQ(read, readCalendarWithPython(text));
    // With the method set to none the readers find no method at all, unlike the first test, where
    // the default is read as PUBLISH.
    EXPECT_EQ(read.method, "");
    EXPECT_EQ(read.name, "Zelvio: ana");
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].status, "CANCELLED");
}

TEST(CalendarFileTest, LongTextsInAnyScriptAreFoldedAndReadBackWhole)
{
    CalendarEvent event = castellers();
    event.title = "Festa Major de Sant Cugat: correfoc, sardanes, havaneres i cercavila amb gegants 🎉";
    // The 300 letters without a space need at least four lines of 75, so folding cannot depend on
    // finding a word break. The other scripts add characters of two, three and four bytes.
    event.description = std::string(300, 'x') + " àèéíòóúç ĳ 日本語のテキスト 🎆 " + std::string(200, 'y');
    const auto text = written({.events = {event}, .stamp = utc(2027y / June / 1, hours(9))});

    std::size_t lineStart = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", lineStart)) {
        // Counts bytes, not characters, and leaves out the line break, which is how iCalendar sets
        // its limit of 75.
        EXPECT_LE(end - lineStart, 75u) << text.substr(lineStart, end - lineStart);
        lineStart = end + 2;
    }
    const auto read = readCalendarWithPython(text);
    EXPECT_EQ(read, readCalendarWithLibical(text));
    ASSERT_EQ(read.events.size(), 1u);
    // Whole and equal texts show that joining the folded lines again neither loses nor adds
    // anything.
    EXPECT_EQ(read.events[0].summary, event.title);
    EXPECT_EQ(read.events[0].description, event.description);
}

TEST(CalendarFileTest, ACalendarWithoutEventsIsStillOneThatReadersRead)
{
    const auto text = written({.method = CalendarMethod::none, .name = "Zelvio", .stamp = utc(2027y / June / 1, hours(9))});
    const auto read = readCalendarWithLibical(text);
    EXPECT_EQ(read, readCalendarWithPython(text));
    // No events is a valid file and not an error: written() would have thrown if the writer had
    // refused it.
    EXPECT_TRUE(read.events.empty());
}

}

namespace {

TEST(CalendarEventTest, AnEventsUidNamesTheHostOfTheStoresAddressWhateverItsForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://store.zelvio.example/", "store.zelvio.example"},
        {"https://store.zelvio.example:8443/api/", "store.zelvio.example"},
        {"http://127.0.0.1:8631", "127.0.0.1"},
        {"http://[::1]:8631/", "[::1]"},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(store::calendar::eventUid("k3Jd9aQ2", store::calendar::hostOfAddress(address)),
            std::string("k3Jd9aQ2@") + host) << address;
}

}
