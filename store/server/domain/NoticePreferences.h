#pragma once

// NoticePreferences: what a person wants to hear by mail, kept with their account
// (`notice_preference`, each engine's schema step "notices-1"): a mail when an event they
// joined or wait for changes its date, time or place or is called off (on unless they
// turned it off), and a reminder the day before an event they go to (off unless they
// turned it on). A person without a row has the defaults.
//
//   auto mine = NoticePreferences::of(sql, userId);          // Result<NoticeChoice>
//   NoticePreferences::save(sql, userId, {.changes = false, .reminders = true});

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"

#include <string>

#include "base/Result.h"
#include "store/common/NoticeChoice.h"

namespace store::server::domain {

class NoticePreferences {
public:
    static base::Result<NoticeChoice> of(SqlSession& sql, const std::string& userId);
    static base::Result<void> save(SqlSession& sql, const std::string& userId, const NoticeChoice& choice);
    static base::Result<void> remove(SqlSession& sql, const std::string& userId);

    // The table, in an engine's types, for its schema steps.
    static std::string table(const SqlTypes& types);
};

}
