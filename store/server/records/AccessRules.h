#pragma once

// AccessRules: who may do what to a record, in one place, as C++ predicates for single
// records and as the SQL fragment that filters queries (so that a query's limit counts
// only rows the caller may read).
//
//   read / query: the record is public-read, or the caller holds a read grant;
//                 otherwise the record does not exist for them (404, left out of queries);
//   update / delete: the caller must be able to read it (else 404) and must be able to
//                 write it: public-write or a write grant (else 403).
//
// An anonymous caller (no session) is std::nullopt and holds no grants.

#include <optional>
#include <string>

#include "store/common/AccessRights.h"

namespace store::server {

enum class WriteDecision { allowed, forbidden, hidden };

class AccessRules {
public:
    using Caller = std::optional<std::string>;

    static bool mayRead(const AccessRights& rights, const Caller& caller);
    static WriteDecision mayWrite(const AccessRights& rights, const Caller& caller);

    // The SQL condition on the record table aliased `r`, with one parameter (bound to the
    // caller's id, or NULL for an anonymous caller) in the place of "?".
    static const char* readableCondition();
};

}
