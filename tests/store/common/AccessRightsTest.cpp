/*
 * Checks who may read and write under an AccessRights value, and how that value travels as a JSON
 * access list. Rights are built up with grant and the public flags, asked about through canRead
 * and canWrite, then encoded, decoded and compared.
 */
#include "store/common/AccessRights.h"

#include <gtest/gtest.h>

using namespace store;
using nlohmann::json;

TEST(AccessRightsTest, GrantsAddRightsAndNeverRemoveThem)
{
    AccessRights rights;
    rights.publicRead = true;
    rights.grant("sharer", Access::readWrite);
    // Write first, then read: if the second grant replaced the first, canWrite("recipient") would
    // fail below. Both land in one entry, so two users make two grants.
    rights.grant("recipient", Access::write);
    rights.grant("recipient", Access::read);
    EXPECT_EQ(rights.grants.size(), 2u);
    EXPECT_TRUE(rights.canRead(""));
    EXPECT_FALSE(rights.canWrite(""));
    EXPECT_FALSE(rights.canWrite("stranger"));
    EXPECT_TRUE(rights.canWrite("sharer"));
    EXPECT_TRUE(rights.canWrite("recipient"));

    AccessRights privateRights;
    privateRights.grant("owner", Access::read);
    EXPECT_TRUE(privateRights.canRead("owner"));
    EXPECT_FALSE(privateRights.canWrite("owner"));
    EXPECT_FALSE(privateRights.canRead("other"));
}

TEST(AccessRightsTest, TheAclSurvivesTheRoundTrip)
{
    AccessRights rights;
    rights.publicRead = true;
    rights.grant("u7Hq", Access::readWrite);
    json acl = accessRightsToJson(rights);
    EXPECT_EQ(acl, json::parse(R"({"*": {"read": true, "write": false}, "u7Hq": {"read": true, "write": true}})"));
    auto decoded = accessRightsFromJson(json::parse(acl.dump()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, rights);

    // A right left out counts as not given, so "u1" with an empty object is accepted but may not
    // write.
    auto sparse = accessRightsFromJson(json::parse(R"({"*": {"read": true}, "u1": {}})"));
    ASSERT_TRUE(sparse);
    EXPECT_TRUE(sparse->publicRead);
    EXPECT_FALSE(sparse->publicWrite);
    EXPECT_FALSE(sparse->canRead("") && sparse->canWrite("u1"));
    EXPECT_EQ(accessRightsToJson(AccessRights{}), json::object());
}

TEST(AccessRightsTest, MalformedAclsAreRefused)
{
    // Nothing is coerced: "yes" and 1 are refused as rights, and so is an empty user id.
    const char* refused[] = {R"([])", R"("*")", R"({"*": true})", R"({"*": {"read": "yes"}})",
                             R"({"u1": {"write": 1}})", R"({"": {"read": true}})"};
    for (const char* text : refused) {
        auto decoded = accessRightsFromJson(json::parse(text));
        ASSERT_FALSE(decoded) << text;
        EXPECT_EQ(decoded.error().reason, "invalid_acl");
        EXPECT_FALSE(decoded.error().message.empty());
    }
}
