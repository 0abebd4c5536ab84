/*
 * Answers who may read or write and carries the rights to and from JSON. Both checks try the
 * public flag first and fall back on the user's own grant, so a grant can widen access but cannot
 * take a public right away. Parsing stops at the first bad entry and returns its error, so a
 * caller gets the whole set of rights or none of it.
 */
#include "store/common/AccessRights.h"

#include "store/common/Names.h"

#include <algorithm>

namespace store {

namespace {

using nlohmann::json;

base::Error invalidAcl(std::string message) { return {base::ErrorCode::invalidArgument, "invalid_acl", std::move(message)}; }

const UserGrant* findGrant(const std::vector<UserGrant>& grants, std::string_view userId)
{
    auto found = std::find_if(grants.begin(), grants.end(), [&](const UserGrant& g) { return g.userId == userId; });
    return found == grants.end() ? nullptr : &*found;
}

json entryToJson(bool read, bool write)
{
    return {{"read", read}, {"write", write}};
}

// A missing flag reads as false, but a value of another type, such as 1 or null, is an error and
// is not converted.
base::Result<bool> flag(const json& entry, const char* name)
{
    auto found = entry.find(name);
    if (found == entry.end())
        return false;
    if (!found->is_boolean())
        return invalidAcl(std::string("The access right \"") + name + "\" must be true or false.");
    return found->get<bool>();
}

}

void AccessRights::grant(std::string_view userId, Access access)
{
    auto found = std::find_if(grants.begin(), grants.end(), [&](const UserGrant& g) { return g.userId == userId; });
    // Inserting may move the vector's storage, so the search result is replaced by the iterator
    // that insert returns.
    if (found == grants.end())
        found = grants.insert(grants.end(), UserGrant{std::string(userId), false, false});
    // Access::read sets only the first flag, Access::write only the second, readWrite both.
    found->read = found->read || access != Access::write;
    found->write = found->write || access != Access::read;
}

bool AccessRights::canRead(std::string_view userId) const
{
    if (publicRead)
        return true;
    // An empty id skips the search, so it can never match a grant.
    const UserGrant* grant = userId.empty() ? nullptr : findGrant(grants, userId);
    return grant && grant->read;
}

bool AccessRights::canWrite(std::string_view userId) const
{
    if (publicWrite)
        return true;
    const UserGrant* grant = userId.empty() ? nullptr : findGrant(grants, userId);
    return grant && grant->write;
}

json accessRightsToJson(const AccessRights& rights)
{
    json object = json::object();
    if (rights.publicRead || rights.publicWrite)
        object["*"] = entryToJson(rights.publicRead, rights.publicWrite);
    for (const auto& grant : rights.grants)
        object[grant.userId] = entryToJson(grant.read, grant.write);
    return object;
}

base::Result<AccessRights> accessRightsFromJson(const json& json)
{
    if (!json.is_object())
        return invalidAcl("The access rights (\"ACL\") must be a JSON object.");
    AccessRights rights;
    // The object hands out its keys sorted, so parsed grants are in userId order; operator==
    // compares grants in order and can tell them from the same grants added in another order.
    for (const auto& [who, entry] : json.items()) {
        if (!entry.is_object())
            return invalidAcl("The access rights of \"" + who + "\" must be an object with \"read\" and \"write\".");
        if (who != "*" && (who.empty() || who.size() > 128 || !isValidUtf8(who)))
            return invalidAcl("The access rights name a user id that is not valid.");
        auto read = flag(entry, "read");
        if (!read)
            return read.error();
        auto write = flag(entry, "write");
        if (!write)
            return write.error();
        if (who == "*") {
            rights.publicRead = *read;
            rights.publicWrite = *write;
        } else {
            rights.grants.push_back({who, *read, *write});
        }
    }
    return rights;
}

}
