#pragma once

// What the logged-in user wants to hear by mail of the events they joined (changes on,
// reminders off until they choose; store/common/NoticeChoice.h), as the profile's switches
// show and change it. Each answers the choice the store holds after it.
//
//   findNoticeChoice(store, [](base::Result<store::NoticeChoice> mine) { ... the switches ... });

#include "base/Result.h"
#include "store/client/RecordStore.h"

void findNoticeChoice(store::RecordStore& store, store::NoticeChoiceCompletion done);
void saveNoticeChoice(store::RecordStore& store, store::NoticeChoiceChange change, store::NoticeChoiceCompletion done);
