// percentDecode: the one decoder behind URL path parameters and form fields.

#include "store/server/PercentDecoding.h"

#include <gtest/gtest.h>

using store::server::PlusSign;
using store::server::percentDecode;

namespace {

TEST(PercentDecodingTest, EscapesDecodeAndPlusMeansWhatTheCallerSays)
{
    // The same text may stand in two rows: "a+b" stays "a+b" with Literal but becomes "a b" with
    // Space, while "%2B" gives "+" even with Space, because an escaped plus is not a separator.
    struct Case {
        const char* text;
        PlusSign plus;
        const char* decoded; // nullptr: malformed
    } cases[] = {
        {"plain", PlusSign::Literal, "plain"},
        {"caf%C3%a9", PlusSign::Literal, "caf\xC3\xA9"},
        {"a+b", PlusSign::Literal, "a+b"},
        {"a+b", PlusSign::Space, "a b"},
        {"%2B", PlusSign::Space, "+"},
        {"%41%42", PlusSign::Literal, "AB"},
        {"", PlusSign::Literal, ""},
        {"100%", PlusSign::Literal, nullptr},
        {"%4", PlusSign::Literal, nullptr},
        {"%zz", PlusSign::Space, nullptr},
        {"%4g", PlusSign::Literal, nullptr},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.text);
        auto decoded = percentDecode(scenario.text, scenario.plus);
        // A null expectation has to be handled before the comparison below, which would otherwise
        // build on a null C string.
        if (!scenario.decoded) {
            EXPECT_FALSE(decoded.has_value());
            continue;
        }
        // Fatal on purpose, since the next line dereferences the result.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, scenario.decoded);
    }
}

}
