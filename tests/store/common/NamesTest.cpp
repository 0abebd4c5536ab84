/*
 * Checks the rules for class names, field keys and query keys, and the validation of UTF-8 text,
 * by running lists of accepted and refused strings through each function.
 */
#include "store/common/Names.h"

#include <gtest/gtest.h>

#include <string>

using namespace store;

TEST(NamesTest, ClassNamesAndKeysFollowTheNameRule)
{
    // 64 characters, the longest name allowed; adding "c" below makes 65, which is refused.
    const std::string longest = "a" + std::string(63, 'b');
    for (const std::string& name : {std::string("Event"), std::string("userId"), std::string("a_1"), longest})
        EXPECT_TRUE(isValidName(name)) << name;
    for (const std::string& name : {std::string(""), std::string("_a"), std::string("1a"), std::string("a-b"),
                                    std::string("a b"), std::string("a;"), std::string("a'"), std::string("é"),
                                    longest + "c", std::string("a\0b", 3)})
        EXPECT_FALSE(isValidName(name)) << name;
}

TEST(NamesTest, QueriesMayAlsoNameTheObjectId)
{
    EXPECT_TRUE(isValidQueryKey("objectId"));
    EXPECT_TRUE(isValidQueryKey("date"));
    EXPECT_FALSE(isValidQueryKey("object Id"));
}

TEST(NamesTest, Utf8ValidationRefusesMalformedSequences)
{
    // The lead byte alone does not decide: \xED\x9F\xBF is valid here, while \xED\xA0\x80 is
    // refused below.
    const char* valid[] = {"", "plain", "Besòs", "\xE2\x82\xAC", "\xF0\x9F\x8E\x89", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"};
    for (const char* text : valid)
        EXPECT_TRUE(isValidUtf8(text)) << text;
    const char* invalid[] = {
        "\x80", "\xC3", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF0\x80\x80\x80",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "ok\xE2\x82", "\xE2\x28\xA1",
    };
    for (const char* text : invalid)
        EXPECT_FALSE(isValidUtf8(text)) << text;
}
