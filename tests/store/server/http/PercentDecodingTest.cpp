// percentDecode: the one decoder behind URL path parameters and form fields.

#include "store/server/http/PercentDecoding.h"

#include <gtest/gtest.h>

using store::server::PlusSign;
using store::server::percentDecode;

namespace {

// A malformed text gives no value rather than an empty one, so that "" can decode to "" and still
// succeed. Hex digits count in either case: caf%C3%a9 ends in the bytes C3 A9.
TEST(PercentDecodingTest, EscapesDecodeAndPlusMeansWhatTheCallerSays)
{
    struct Case {
        const char* text;
        PlusSign plus;
        const char* decoded; // nullptr: malformed
    } cases[] = {
        {"plain", PlusSign::literal, "plain"},
        {"caf%C3%a9", PlusSign::literal, "caf\xC3\xA9"},
        {"a+b", PlusSign::literal, "a+b"},
        {"a+b", PlusSign::space, "a b"},
        {"%2B", PlusSign::space, "+"},
        {"%41%42", PlusSign::literal, "AB"},
        {"", PlusSign::literal, ""},
        {"100%", PlusSign::literal, nullptr},
        {"%4", PlusSign::literal, nullptr},
        {"%zz", PlusSign::space, nullptr},
        {"%4g", PlusSign::literal, nullptr},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.text);
        // Only a plus in the raw text can become a space. One that comes out of an escape stays:
        // %2B gives "+" even with PlusSign::space.
        auto decoded = percentDecode(scenario.text, scenario.plus);
        if (!scenario.decoded) {
            EXPECT_FALSE(decoded.has_value());
            continue;
        }
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, scenario.decoded);
    }
}

}
