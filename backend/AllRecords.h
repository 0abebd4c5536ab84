#pragma once

// Every record a query finds, however many: read in pages of the store's maximum, each
// after the last record of the one before (ordered by objectId), and answered once, on
// the main thread, when the last page has come. For lists of small records that a screen
// needs whole (a user's join and share records, the shares of one event).
//
//   findAllRecords(store, store::RecordQuery("JoinEvent").equals("userId", me), [](auto all) { ... });
//
// `query` has no order of its own.

#include "store/client/RecordQuery.h"
#include "store/client/RecordStore.h"

void findAllRecords(store::RecordStore& store, store::RecordQuery query, store::FindCompletion done);
