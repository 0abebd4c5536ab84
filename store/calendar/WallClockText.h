#pragma once

// wallClockText: an instant as a person reads it in a mail about an event, in Europe/Madrid
// local time (the zone every event is written in): "Saturday 28 March 2027, 19:00".
//
//   std::string when = store::calendar::wallClockText(start);
//
// English day and month names; the zone's offset is libical's, as the calendar files'.

#include <chrono>
#include <string>

namespace store::calendar {

std::string wallClockText(std::chrono::sys_seconds instant);

}
