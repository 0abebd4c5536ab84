#pragma once

// AttendanceTexts: what the detail screens say of an event's attendance
// (store/common/Attendance.h).
//
//   attendanceText:   "12 going", "1 going"; with a capacity "3 of 20 going", and while
//                     people wait "20 of 20 going, 4 waiting"
//   standingText:     how the user stands: "Going", "Waitlist: 3rd", "Full: join the
//                     waitlist" (not joined, no place free), or nothing (not joined, a
//                     place free or no capacity)
//   ordinalText:      1st, 2nd, 3rd, 4th, ... 11th, 12th, 13th, 21st, ...; in another
//                     language as it writes them (kit::localizedOrdinal: 3r, 3.º)
//
// Each is in the desktop's language (kit/Localization.h).

#include "store/client/RecordStore.h"

#include <string>

std::string attendanceText(const store::Attendance& attendance);
std::string standingText(const store::Attendance& attendance);
std::string ordinalText(int number);
