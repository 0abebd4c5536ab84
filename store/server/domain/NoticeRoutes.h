#pragma once

// NoticeRoutes: what a person wants to hear by mail (NoticePreferences), a session
// required:
//
//   GET /users/me/notices   200 {"changes": true, "reminders": false}
//   PUT /users/me/notices   {"changes"?: bool, "reminders"?: bool}: 200 the choice after it
//                           | 400 invalid_body

#include "store/server/http/HttpTypes.h"
#include "store/server/records/RecordTable.h"

namespace store::server::domain {

class NoticeRoutes {
public:
    explicit NoticeRoutes(RecordTable& records) : m_records(records) {}

    Response show(const Request& request);
    Response change(const Request& request);

private:
    RecordTable& m_records;
};

}
