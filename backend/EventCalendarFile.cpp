/*
 * Turns an event into calendar text and stores it as a file in the user's cache folder, returning
 * the path. The text is built first, so when that fails the disk is untouched and the calendar
 * writer's own error is returned. Later failures go through notWritten, which names the file and
 * the reason.
 */
#include "backend/EventCalendarFile.h"

#include "store/calendar/CalendarFile.h"
#include "store/common/AtomicFile.h"

#include "kit/Localization.h"

#include <cstdlib>
#include <system_error>

namespace {

// An unset, empty or relative value is refused, which makes calendarFileFolder go on to its next
// choice.
bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// Fractions of a second are cut from the start, so 18:30:00.750 becomes 18:30:00. An event without
// a location gets an empty place.
store::calendar::CalendarEvent calendarEventOf(const Event& event, std::string_view storeAddress)
{
    using namespace std::chrono;
    return {.uid = store::calendar::eventUid(event.eventId(), store::calendar::hostOfAddress(storeAddress)),
        .title = event.title(),
        .description = event.descrip(),
        .place = event.location().value_or(""),
        .start = floor<seconds>(event.date())};
}

base::Error notWritten(const std::filesystem::path& file, const std::string& why)
{
    return base::Error{base::ErrorCode::internal, "calendar_file_not_written",
        kit::filledIn(kit::localized("EventCalendarFile", "The calendar file %1 could not be written: %2"), {file.string(), why})};
}

}

std::filesystem::path calendarFileFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); isAbsolute(cache))
        return std::filesystem::path(cache) / "zelvio" / "calendar";
    if (const char* home = std::getenv("HOME"); isAbsolute(home))
        return std::filesystem::path(home) / ".cache" / "zelvio" / "calendar";
    return {};
}

base::Result<std::filesystem::path> writeEventCalendarFile(const Event& event, std::string_view storeAddress)
{
    using namespace std::chrono;
    auto text = store::calendar::writeCalendarFile({.events = {calendarEventOf(event, storeAddress)},
        .method = store::calendar::CalendarMethod::publish,
        .stamp = floor<seconds>(system_clock::now())});
    if (!text)
        return text.error();
    const auto folder = calendarFileFolder();
    const auto file = folder / (event.eventId() + ".ics");
    if (folder.empty())
        return notWritten(file, "there is no home folder");
    std::error_code error;
    // This overload reports failure through `error` instead of throwing, and a folder that already
    // exists is no failure.
    std::filesystem::create_directories(folder, error);
    if (error)
        return notWritten(file, error.message());
    // Whole or not at all: the calendar may still be reading the file of an earlier tap.
    if (auto written = store::writeFileAtomically(file, *text, store::Durability::unsynced, 0600); !written)
        return notWritten(file, written.error().message);
    return file;
}
