/*
 * Reads the logged-in user's objectId, with empty text standing for nobody.
 */
#include "backend/CurrentUser.h"

std::string currentUserId(const store::RecordStore& store)
{
    auto user = store.currentUser();
    return user ? user->objectId() : std::string();
}
