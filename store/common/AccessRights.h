#pragma once

// AccessRights: who may read and who may write one record. Two flags for everyone, and
// per-user grants by account objectId. A user without a grant and with the flag off gets
// nothing. The service enforces these rights; the client only sends them.
//
//   store::AccessRights rights;
//   rights.publicRead = true;
//   rights.grant(sharerId, store::Access::readWrite);
//   rights.grant(recipientId, store::Access::readWrite);
//
// On the wire (the record's "ACL"): {"*": {"read": true}, "<userId>": {"read": true, "write": true}}.

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class Access { read, write, readWrite };

struct UserGrant {
    std::string userId;
    bool read = false;
    bool write = false;

    friend bool operator==(const UserGrant&, const UserGrant&) = default;
};

struct AccessRights {
    bool publicRead = false;
    bool publicWrite = false;
    std::vector<UserGrant> grants;

    // Adds `access` to the grant of `userId` (creating it); never removes a right.
    void grant(std::string_view userId, Access access);

    // Whether `userId` (empty: no logged-in user) may read / write.
    bool canRead(std::string_view userId) const;
    bool canWrite(std::string_view userId) const;

    friend bool operator==(const AccessRights&, const AccessRights&) = default;
};

nlohmann::json accessRightsToJson(const AccessRights& rights);

// Accepts the "ACL" object; "read"/"write" may be left off (false) but must be booleans.
// Errors are invalidArgument with reason "invalid_acl".
base::Result<AccessRights> accessRightsFromJson(const nlohmann::json& json);

}
