/*
 * Hands the reading and saving of the user's mail choices straight to the store, adding nothing.
 */
#include "backend/NoticeChoices.h"

void findNoticeChoice(store::RecordStore& store, store::NoticeChoiceCompletion done)
{
    store.findNoticeChoice(std::move(done));
}

void saveNoticeChoice(store::RecordStore& store, store::NoticeChoiceChange change, store::NoticeChoiceCompletion done)
{
    store.saveNoticeChoice(change, std::move(done));
}
