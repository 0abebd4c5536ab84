/*
 * Checks writes of events: the capacity must read on a new event and on a change, and a change is
 * first held against the owner.
 */
#include "store/server/domain/EventRules.h"

#include "store/server/domain/DomainNames.h"
#include "store/server/domain/EventCapacity.h"
#include "store/server/domain/FieldLookup.h"

namespace store::server::domain {

base::Result<void> EventRules::checkNew(const FieldMap& fields)
{
    auto capacity = eventCapacity(fields);
    if (!capacity)
        return capacity.error();
    return {};
}

base::Result<void> EventRules::checkChange(const FieldMap& stored, const FieldMap& fields,
    const AccessRules::Caller& caller)
{
    // The owner is taken from the stored fields, so sending another "userId" does not get a caller
    // past this test. Where the stored one is absent or not a text, only the capacity is checked.
    const auto* owner = fieldOf(stored, key::userId);
    const auto* ownerId = owner ? std::get_if<std::string>(owner) : nullptr;
    if (ownerId && caller != *ownerId)
        return base::Error{base::ErrorCode::permissionDenied, "not_event_owner",
            "Only the person who created this event can change it."};
    return checkNew(fields);
}

bool EventRules::changesCapacity(const FieldMap& stored, const FieldMap& fields)
{
    return !sameField(stored, fields, key::capacity);
}

}
