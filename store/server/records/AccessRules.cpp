/*
 * Answers the read and write questions for one record from its AccessRights, and gives the read
 * test again as SQL; change both forms together, or queries and single reads will disagree.
 */
#include "store/server/records/AccessRules.h"

namespace store::server {

bool AccessRules::mayRead(const AccessRights& rights, const Caller& caller)
{
    return rights.canRead(caller.value_or(std::string()));
}

WriteDecision AccessRules::mayWrite(const AccessRights& rights, const Caller& caller)
{
    // Reading is tested first, so a write grant without read access gives hidden, not forbidden.
    if (!mayRead(rights, caller))
        return WriteDecision::hidden;
    return rights.canWrite(caller.value_or(std::string())) ? WriteDecision::allowed : WriteDecision::forbidden;
}

const char* AccessRules::readableCondition()
{
    return "(r.public_read = 1 OR EXISTS (SELECT 1 FROM record_grant g"
           " WHERE g.record_id = r.id AND g.user_id = ? AND g.can_read = 1))";
}

}
