#pragma once

// writeEventCalendarFile: the event as a calendar file for the detail screen's "Add to
// calendar", written where the person's files of the moment go
// ($XDG_CACHE_HOME/zelvio/calendar/, else ~/.cache/zelvio/calendar/), one file per event
// named by its objectId, so that adding it again writes the same file over.
//
//   auto file = writeEventCalendarFile(*event, store.storeAddress());
//   if (file) kit::Application::shared().fileOpener()->open(*file);
//
// The file is store/calendar's: the start in Europe/Madrid with its VTIMEZONE, two hours
// long, and the UID "objectId@host of the store" that the store's calendar feed gives the
// same event, so a calendar that has both keeps one. Errors: internal when the folder or
// the file cannot be written (its message says which), or without the zone's data.

#include "Model/Event.h"

#include "base/Result.h"

#include <filesystem>
#include <string_view>

base::Result<std::filesystem::path> writeEventCalendarFile(const Event& event, std::string_view storeAddress);

// The folder the files go to; empty when the environment names no home.
std::filesystem::path calendarFileFolder();
