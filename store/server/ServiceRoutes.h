#pragma once

// serviceRoutes: every route of zelvio-store, in one table (ServiceRoutes.cpp), one line
// each: method, path pattern, worker pool, body, session, app keys, handler. A new route
// is a line there; what each part answers is its routes class (RecordRoutes, FileRoutes,
// AccountRoutes, PasswordReset, the domain's AttendanceRoutes and CalendarFeedRoutes).
//
//   RouteTable routes = serviceRoutes(records, files, accounts, attendance, calendars);
//   RequestPipeline pipeline(routes, keys, accounts.sessions());

#include "store/server/accounts/AccountService.h"
#include "store/server/domain/AttendanceRoutes.h"
#include "store/server/domain/CalendarFeedRoutes.h"
#include "store/server/domain/NoticeRoutes.h"
#include "store/server/domain/PersonalDataRoutes.h"
#include "store/server/files/FileRoutes.h"
#include "store/server/http/RouteTable.h"
#include "store/server/records/RecordRoutes.h"

namespace store::server {

// The parts must outlive the table.
RouteTable serviceRoutes(RecordRoutes& records, FileRoutes& files, AccountService& accounts,
    domain::AttendanceRoutes& attendance, domain::CalendarFeedRoutes& calendars,
    domain::PersonalDataRoutes& personalData, domain::NoticeRoutes& notices);

}
