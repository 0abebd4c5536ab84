#pragma once

// The logged-in user as the store operations name them: by objectId.

#include "store/client/RecordStore.h"

#include <string>

// The objectId of the user logged in on `store`; the empty text when nobody is.
std::string currentUserId(const store::RecordStore& store);
