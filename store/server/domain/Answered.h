#pragma once

// Answered: what an attendance route answers, its status and the event's attendance
// (store/common/Attendance.h).

#include "store/common/Attendance.h"

namespace store::server::domain {

struct Answered {
    int status = 200;
    Attendance attendance;
};

}
