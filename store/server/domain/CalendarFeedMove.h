#pragma once

// moveCalendarFeeds: what `zelvio-store migrate` copies of the calendar feeds besides the
// records: every person's feed token, so that the calendars subscribed to a store keep
// reading it after it moved, and the deleted events the feeds still show cancelled.
// Read on the source, written on the target in one transaction.
//
//   auto moved = domain::moveCalendarFeeds(source.database(), target.database());   // feeds moved

#include "store/server/database/Database.h"

#include "base/Result.h"

namespace store::server::domain {

base::Result<std::size_t> moveCalendarFeeds(Database& from, Database& to);

}
